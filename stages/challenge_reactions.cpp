#include "field/field.h"
#include "game/state.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "play/effects.h"
#include "stages/challenge_parts.h"

#include <cmath>

namespace {

int pixel_ahead() {
    return get_pixel(state.snake_x + state.step_x, state.snake_y + state.step_y);
}

// The erase pointer jumps ahead and wraps past the ring's end; the points it skips are never
// erased and stay on the field as obstacles.
void cut_tail() {
    const double cut = 100 + std::floor(random_unit() * 700);
    double end = state.tail_end + cut;
    if (end > state.tail_length) end = cut - (state.tail_length - state.tail_end);
    state.tail_end = end;
}

} // namespace

// Each test reads the pixel ahead again: a reaction may have drawn over it.
StageReaction examine_challenge_obstacle() {
    // Only moving up into the window wins, not reaching the row under it sideways.
    if (state.snake_y == 2 && pixel_ahead() == window_colour) return StageReaction::won;
    if (state.special_stage == dark_land) light_red(false);
    if (pixel_ahead() == grey_colour) {
        set_text_pos(27, 29);
        print_line("DEATH");
        return StageReaction::lost;
    }
    if (pixel_ahead() == purple_colour) {
        random_jump();
        return StageReaction::moves_on;
    }
    if (pixel_ahead() == green_colour) {
        state.box_count = 10;
        state.box_colour = green_colour;
        scatter_boxes();
        draw_line(state.window_left, 2, state.window_right, 2, free_colour);
    }
    if (pixel_ahead() == orange_colour) cut_tail();
    return StageReaction::stops;
}
