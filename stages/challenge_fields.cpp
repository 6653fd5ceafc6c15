/*
 * Draws the field of the current challenge stage, sets its time limit and returns the colour for
 * the tail's end. Stages with a plain field only adjust the settings and share the scattering at
 * the end, while those with a field of their own return before it. Count, colour and size of the
 * boxes travel through state, so they must be set before each scatter call and keep their values
 * afterwards.
 */
#include "field/field.h"
#include "game/state.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "stages/challenge_parts.h"

#include <cmath>

namespace {

constexpr int field_boxes = 281;

void scatter(double count, double colour) {
    state.box_count = count;
    state.box_colour = colour;
    scatter_boxes();
}

void set_orange() {
    set_palette(orange_colour, 63, 40, 0);
}

// The limit is rounded down: a base of 25 at a time_scale of 1.5 gives 37.
void set_time_limit(double base) {
    state.time_limit = std::floor(base * state.time_scale);
}

void red_line_pairs() {
    // Each pair is one horizontal and one vertical line of the same length, 0 to 39. The start
    // ranges leave room for it: the largest x of a horizontal line is 600, which ends at 639 at
    // most.
    for (int pair = 0; pair < 40; ++pair) {
        const double length = std::floor(random_unit() * 40);
        double x = 3 + std::floor(random_unit() * 598);
        double y = 3 + std::floor(random_unit() * 380);
        draw_line(x, y, x + length, y, red_colour);
        x = 3 + std::floor(random_unit() * 635);
        y = 3 + std::floor(random_unit() * 345);
        draw_line(x, y, x, y + length, red_colour);
    }
}

// A block of four quadrants, stamped by OR: where stamps overlap, colours 7 and 15 appear.
void multi_function_blocks() {
    // The quadrants are 7 by 7 pixels and meet without a gap, 10 to 16 and 17 to 23, so the
    // captured block is 14 by 14. It has to be drawn on the screen before it can be captured.
    fill_box(10, 10, 16, 16, red_colour);
    fill_box(10, 17, 16, 23, cross_colour);
    set_orange();
    fill_box(17, 10, 23, 16, orange_colour);
    fill_box(17, 17, 23, 23, purple_colour);
    const Sprite block = capture_block(10, 10, 23, 23);
    for (int stamp = 0; stamp < field_boxes; ++stamp) {
        const double x = 3 + std::floor(random_unit() * 623);
        const double y = 4 + std::floor(random_unit() * 375);
        stamp_block(x, y, block);
    }
}

void plethora_of_tail_hackers() {
    state.box_size = 18;
    scatter(100, red_colour);
    set_orange();
    // The red boxes left box_count at 100, so it is set anew for the orange shapes.
    state.box_count = 50;
    scatter_orange_shapes();
}

void chameleon_field() {
    state.box_size = 20;
    scatter(260, red_colour);
    state.box_count = 10;
    scatter_crosses();
    scatter(20, green_colour);
    scatter(20, purple_colour);
    set_orange();
    // The two scatters before this left the count at 20.
    state.box_count = 10;
    scatter_orange_shapes();
}

} // namespace

int draw_challenge_field() {
    int erase_colour = free_colour;
    // Limit and colour start with the common values; a case below overrides what differs.
    set_time_limit(20);
    state.box_colour = red_colour;
    switch (index_of(state.special_stage)) {
    case green_invasion:
        state.box_size = 18;
        state.box_colour = green_colour;
        break;
    case infinite_tail:
        // Redrawing the tail's end in the snake's own colour erases nothing, so the whole trail
        // stays as an obstacle.
        erase_colour = snake_colour;
        break;
    case end_up_anywhere:
        set_time_limit(25);
        red_line_pairs();
        state.box_colour = purple_colour;
        break;
    case multi_function_boxes:
        set_time_limit(25);
        multi_function_blocks();
        // This field is complete, so the common scattering is skipped.
        return erase_colour;
    case tail_hackers:
        set_time_limit(30);
        plethora_of_tail_hackers();
        return erase_colour;
    case chameleon:
        set_time_limit(35);
        chameleon_field();
        return erase_colour;
    default:
        break;
    }
    scatter(field_boxes, state.box_colour);
    return erase_colour;
}
