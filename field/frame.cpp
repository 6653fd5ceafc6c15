#include "field/field.h"

#include "game/state.h"
#include "machine/input.h"
#include "machine/screen.h"

#include <algorithm>
#include <cmath>

void draw_frame() {
    draw_box(1, 1, 639, 395, border_colour);
    // The inner lane: whatever objects reached it is erased.
    draw_box(2, 2, 638, 394, free_colour);
    draw_box(3, 3, 637, 393, free_colour);

    // Border dots, small obstacles on the lane along each side.
    const double left_dot = std::floor(random_unit() * 394);
    set_pixel(2, left_dot, border_colour);
    const double right_dot = std::floor(random_unit() * 394);
    set_pixel(638, right_dot, border_colour);
    const double top_dot = std::floor(random_unit() * 639);
    set_pixel(top_dot, 2, border_colour);
    const double bottom_dot = std::floor(random_unit() * 639);
    set_pixel(bottom_dot, 394, border_colour);

    // The window narrows by two pixels a level, down to 45 pixels from level 33 on.
    const double level = player().level;
    state.window_left = std::min(level + 265, 298.0);
    state.window_right = std::max(375 - level, 342.0);
    set_palette(window_colour, 63, 63, 63);
    draw_line(state.window_left, 1, state.window_right, 1, window_colour);
    draw_line(state.window_left, 2, state.window_right, 2, free_colour);

    fill_box(266, 370, 374, 373, red_colour);

    state.snake_x = 320;
    state.snake_y = 394;
    state.step_x = 0;
    state.step_y = -1;
    state.tail_x[1] = 320;
    state.tail_y[1] = 394;
    state.tail_head = 1;
    state.tail_end = 0;
}
