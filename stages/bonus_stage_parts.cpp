/*
 * Supplies the steps the two number stages run in turn: lay the field, print the numbers, close
 * the window, then let the snake run. The numbers look alike, but get_pixel still tells their
 * colours apart, and that colour is passed to the stage's own callback.
 */
#include "stages/bonus_stage_parts.h"

#include "field/field.h"
#include "game/number_text.h"
#include "game/state.h"
#include "machine/screen.h"
#include "play/level_run.h"
#include "stages/stage_motion.h"

#include <cmath>

namespace {

// Every colour that can carry a number, and the white of the window that is closed here.
bool is_number_colour(int colour) {
    return colour >= 2 && colour <= 11;
}

} // namespace

bool already_drawn(const ColourTable& table, int first, int last, double value) {
    // Unfilled slots take part in the search, so a value of 0 would match them; callers must draw
    // values above 0.
    for (int colour = first; colour <= last; ++colour)
        if (table[colour] == value) return true;
    return false;
}

void lay_number_field() {
    clear_screen();
    state.turn_count = 0;
    clear_tail();
    state.box_count = 281;
    state.box_colour = red_colour;
    scatter_boxes();
    // Clearing comes after the scattering, so that a box dropped on the start area is removed.
    fill_box(280, 368, 360, 394, free_colour);
}

void print_number(int colour, double row, double column, double value) {
    // The palette change outlasts the call; the stages undo it with reset_palette.
    set_palette(colour, 63, 0, 63);
    set_text_color(colour);
    set_text_pos(index_of(row), index_of(column));
    print_line(number_text(value));
}

void close_window_and_show_time() {
    draw_frame();
    draw_line(state.window_left, 1, state.window_right, 1, border_colour);
    set_text_color(14);
    state.time_limit = std::floor(20 * state.time_scale);
    set_text_pos(26, 1);
    print_line("Time to beat:" + number_text(state.time_limit));
    set_text_pos(27, 1);
    print_line("Elapsed Time:");
}

bool strike_a_number(const std::function<void(int colour)>& struck, std::string_view loss_text) {
    StageRules rules;
    rules.tail_end_follows_head = true;
    rules.examine = [&] {
        const int colour = get_pixel(state.snake_x + state.step_x, state.snake_y + state.step_y);
        // An obstacle that is no number leaves the stop to the trapped test and the wait for a
        // key.
        if (!is_number_colour(colour)) return StageReaction::stops;
        struck(colour);
        return StageReaction::won;
    };
    if (run_stage_motion(rules) == StageEnd::won) return true;
    state.stage_bonus = 0;
    set_text_pos(28, 27);
    print_text(loss_text);
    // A snake that was trapped still has all four flags set, and they would count at the next
    // stop.
    clear_blocked();
    return false;
}
