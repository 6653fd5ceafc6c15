// What the bonus stage and the warp zone share: a field of red boxes with numbers that all look
// alike in magenta, told apart only by the colour numbers they are printed in.
#pragma once

#include "game/single.h"

#include <functional>
#include <string_view>

// A value for each colour number 0 to 16; a slot not yet filled holds 0.
using ColourTable = Single[17];

// True when one of the colours first to last already holds `value` in the table.
bool already_drawn(const ColourTable& table, int first, int last, double value);
// The cleared screen, an empty tail, the 281 red boxes and the start area.
void lay_number_field();
// The number in colour `colour` at (row, column), its palette entry turned magenta.
void print_number(int colour, double row, double column, double value);
// The border with the window closed, then the time limit and the elapsed time's label.
void close_window_and_show_time();
// The snake runs until a number is struck (`struck` is given its colour; true) or the stage is
// lost (false, with `loss_text` shown and the refused directions forgotten).
bool strike_a_number(const std::function<void(int colour)>& struck, std::string_view loss_text);
