/*
 * Plays the bonus stage: seven numbers are printed, each in its own colour, and the colour the
 * snake strikes is the index of its amount. state.stage_bonus carries the outcome to the end,
 * where 1 opens the warp zone and any other value is added to the score. The palette entries
 * changed by the printing are reset last.
 */
#include "stages/bonus_stage.h"

#include "game/keyboard.h"
#include "game/number_text.h"
#include "game/state.h"
#include "machine/checkpoint.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "stages/bonus_stage_parts.h"

#include <cmath>

namespace {

constexpr int first_colour = 3;
constexpr int last_colour = 9;
constexpr int warp_colour = 9; // its number is the 1 that opens the warp zone

} // namespace

void run_bonus_stage() {
    // A colour without a number has row 0, which no row drawn equals, and amount 0.
    ColourTable rows{};
    ColourTable amounts{};

    lay_number_field();
    state.stage_bonus = 0;
    for (int colour = first_colour; colour <= last_colour; ++colour) {
        // With difficulty 1 and a draw of 0.5 the amount is 1750 + 100 = 1850. The added 100 keeps
        // ordinary amounts clear of the 1 that marks the warp.
        Single amount = std::floor(random_unit() * player().difficulty * 3500) + 100;
        if (colour == warp_colour) amount = 1;
        const Single column = 3 + std::floor(random_unit() * 69);
        Single row;
        // A taken row is drawn again, so no number overwrites another.
        do row = 2 + std::floor(random_unit() * 21);
        while (already_drawn(rows, first_colour, last_colour, row));
        rows[colour] = row;
        amounts[colour] = amount;
        print_number(colour, row, column, amount);
    }
    close_window_and_show_time();
    set_text_pos(27, 63);
    print_text("Bonus:" + number_text(state.stage_bonus));
    print_line(" ");

    strike_a_number(
        [&](int colour) {
            state.stage_bonus = amounts[colour];
            set_text_pos(27, 70);
            print_line(number_text(state.stage_bonus));
        },
        " No Bonus!!");

    if (state.stage_bonus == 1) {
        clear_screen();
        set_text_color(14);
        set_text_pos(15, 35);
        print_line("WARP  ZONE");
        wait_key(3);
        run_warp_zone();
        mark_checkpoint(CheckpointKind::warp_zone);
    } else {
        // A lost stage comes here as well, with a bonus of 0. The level is raised here because
        // level_won returns before its own increase when a bonus box was struck.
        empty_keyboard();
        wait_key(4);
        player().level += 1;
        player().score += state.stage_bonus;
    }
    clear_screen();
    reset_palette();
}
