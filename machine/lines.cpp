#include "machine/costs.h"
#include "machine/frame_buffer.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "numbers/rounding.h"

#include <cstdlib>
#include <utility>

using namespace screen_detail;

// Bresenham's line in closed form: along the longer axis every step lights one pixel, and the
// shorter coordinate is the exact one rounded, a half going away from the start. Only the steps
// that fall inside the view are walked, so a line of any length costs what it shows. The walk
// always starts from the end with the smaller coordinate on the longer axis, so a line and its
// reverse light the same pixels.
std::int64_t screen_detail::plot_line(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    const bool steep = std::abs(std::int64_t(y2) - y1) > std::abs(std::int64_t(x2) - x1);
    std::int64_t a1 = steep ? y1 : x1, b1 = steep ? x1 : y1;
    std::int64_t a2 = steep ? y2 : x2, b2 = steep ? x2 : y2;
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const std::uint64_t long_side = a2 - a1;
    const std::uint64_t short_side = std::abs(b2 - b1);
    const std::int64_t short_step = b2 < b1 ? -1 : 1;
    const std::int64_t low = steep ? view.y1 : view.x1;
    const std::int64_t high = steep ? view.y2 : view.x2;
    const std::int64_t first = std::max<std::int64_t>(0, low - a1);
    const std::int64_t last = std::min<std::int64_t>(long_side, high - a1);
    // A level or upright line, as a box's sides are, is one span: its part within the view.
    if (short_side == 0) {
        const std::int64_t across_low = steep ? view.x1 : view.y1;
        const std::int64_t across_high = steep ? view.x2 : view.y2;
        if (first > last || b1 < across_low || b1 > across_high) return 0;
        const int b = int(b1), from = int(a1 + first), to = int(a1 + last);
        return fill_area(steep ? Area{b, from, b, to} : Area{from, b, to, b}, colour);
    }
    std::int64_t drawn = 0;
    for (std::int64_t i = first; i <= last; ++i) {
        // At most 2 * 2^31 * 2^31 + 2^31, within an unsigned 64-bit number.
        const std::uint64_t offset =
            long_side == 0 ? 0 : (2 * std::uint64_t(i) * short_side + long_side) / (2 * long_side);
        const std::int64_t a = a1 + i;
        const std::int64_t b = b1 + short_step * std::int64_t(offset);
        drawn += steep ? plot(b, a, colour) : plot(a, b, colour);
    }
    return drawn;
}

void draw_line(double x1, double y1, double x2, double y2, int colour) {
    const std::int64_t drawn =
        plot_line(round_half_even(x1), round_half_even(y1), round_half_even(x2),
                  round_half_even(y2), colour_number(colour));
    charge(cost::shape_setup + cost::line_per_pixel * drawn);
}

void draw_box(double x1, double y1, double x2, double y2, int colour) {
    const int left = round_half_even(x1);
    const int top = round_half_even(y1);
    const int right = round_half_even(x2);
    const int bottom = round_half_even(y2);
    const std::uint8_t c = colour_number(colour);
    const std::int64_t drawn =
        plot_line(left, top, right, top, c) + plot_line(right, top, right, bottom, c) +
        plot_line(right, bottom, left, bottom, c) + plot_line(left, bottom, left, top, c);
    charge(cost::shape_setup + cost::line_per_pixel * drawn);
}

void fill_box(double x1, double y1, double x2, double y2, int colour) {
    const Area area = clip_to_view(round_half_even(x1), round_half_even(y1), round_half_even(x2),
                                   round_half_even(y2));
    const std::int64_t filled = fill_area(area, colour_number(colour));
    charge(cost::shape_setup + cost::fill_per_pixel * filled);
}
