#include "field/field.h"

#include "game/state.h"
#include "machine/input.h"
#include "machine/screen.h"

#include <cmath>

namespace {

// One random whole number 0 .. n-1: the draws are taken one at a time, in the order the rules
// give them.
double draw(double n) {
    return std::floor(random_unit() * n);
}

// A plus sign 16 pixels square with arms 4 wide, from its top-left corner at the cursor.
constexpr const char* cross_outline = "br6c3r3d6r6d3l6d6l3u6l6u3r6u6";
// A 22-pixel square with its corners cut away and a notch in the middle of each side.
constexpr const char* orange_outline =
    "br5c13r3d5r5u5r3d5r5d3l5d5r5d3l5d5l3u5l5d5l3u5l5u3r5u5l5u3r5u5";

} // namespace

void scatter_boxes() {
    const double size = state.box_size;
    for (int i = 0; i < state.box_count; ++i) {
        const double x = 2 + draw(638 - size);
        const double y = 2 + draw(393 - size);
        const double w = draw(size);
        const double h = draw(size);
        fill_box(x, y, x + w, y + h, int(state.box_colour));
    }
}

void scatter_crosses() {
    for (int i = 0; i < state.box_count; ++i) {
        const double x = 2 + draw(618);
        const double y = 2 + draw(373);
        set_pixel(x, y, free_colour);
        turtle_draw(cross_outline);
        flood_fill(x + 8, y + 5, cross_colour);
    }
}

void scatter_circles() {
    const double size = state.box_size;
    for (int i = 0; i < state.box_count; ++i) {
        const double x = 10 + draw(617 - size);
        const double y = 10 + draw(372 - size);
        draw_circle(x, y, size / 3, int(state.box_colour));
        flood_fill(x, y, int(state.box_colour));
    }
}

void scatter_orange_shapes() {
    for (int i = 0; i < state.box_count; ++i) {
        seed_random(clock_seconds());
        const double x = 2 + draw(613);
        const double y = 2 + draw(368);
        set_pixel(x, y, free_colour);
        turtle_draw(orange_outline);
        flood_fill(x + 10, y + 10, orange_colour);
    }
}
