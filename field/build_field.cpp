#include "field/field.h"

#include "game/state.h"
#include "machine/screen.h"

#include <algorithm>
#include <cmath>

namespace {

void scatter(void (*scatterer)(), double count, int colour) {
    state.box_count = count;
    state.box_colour = colour;
    scatterer();
}

} // namespace

void build_field() {
    const double level = player().level;
    // Each kind of object joins at its level (the thresholds are strict) and grows in number to
    // a cap; a later object may overwrite an earlier one.
    scatter(scatter_boxes, std::max(300 - level, 230.0), red_colour);
    if (level > 2)
        scatter(scatter_boxes, std::min(std::floor((level - 1) / 2), 20.0), green_colour);
    if (level > 4) {
        state.blue_bonuses_left = std::min(std::floor((level - 2) / 3), 6.0);
        scatter(scatter_boxes, state.blue_bonuses_left, blue_colour);
    }
    if (level > 14)
        scatter(scatter_boxes, std::min(std::floor((level - 12) / 3), 9.0), grey_colour);
    if (level > 19)
        scatter(scatter_boxes, std::min(std::floor((level - 17) / 3), 7.0), purple_colour);
    if (level > 23) {
        state.box_count = std::min(std::floor((level - 19) / 3), 7.0);
        scatter_crosses();
    }
    if (level > 27)
        scatter(scatter_circles, std::min(std::floor((level - 23) / 5), 4.0), brown_colour);
    if (level > 30) {
        set_palette(orange_colour, 63, 40, 0);
        state.box_count = std::min(std::floor((level - 28) / 3), 4.0);
        scatter_orange_shapes();
    }
    fill_box(280, 368, 360, 394, free_colour);
    draw_frame();
}
