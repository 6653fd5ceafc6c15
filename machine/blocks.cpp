#include "machine/costs.h"
#include "machine/frame_buffer.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "numbers/rounding.h"

using namespace screen_detail;

// Only what lies inside the view is captured; a rectangle reaching beyond it gives the smaller
// sprite of its visible part.
Sprite capture_block(double x1, double y1, double x2, double y2) {
    const Area area = clip_to_view(round_half_even(x1), round_half_even(y1), round_half_even(x2),
                                   round_half_even(y2));
    Sprite sprite;
    if (area.size() > 0) {
        sprite.w = area.x2 - area.x1 + 1;
        sprite.h = area.y2 - area.y1 + 1;
        sprite.pixels.reserve(area.size());
        for (int y = area.y1; y <= area.y2; ++y)
            sprite.pixels.insert(sprite.pixels.end(), &pixel(area.x1, y),
                                 &pixel(area.x1, y) + sprite.w);
    }
    charge(cost::shape_setup + cost::block_per_pixel * area.size());
    return sprite;
}

void stamp_block(double x, double y, const Sprite& sprite) {
    const std::int64_t left = round_half_even(x);
    const std::int64_t top = round_half_even(y);
    // A sprite whose pixels fall short of w * h rows is stamped as far as its rows are whole.
    const std::int64_t width = std::max(sprite.w, 0);
    const std::int64_t height =
        width == 0 ? 0 : std::min<std::int64_t>(sprite.h, sprite.pixels.size() / width);
    std::int64_t stamped = 0;
    const std::int64_t first_row = std::max<std::int64_t>(0, view.y1 - top);
    std::int64_t row = first_row;
    for (; row < height && top + row <= view.y2; ++row)
        for (std::int64_t column = std::max<std::int64_t>(0, view.x1 - left);
             column < width && left + column <= view.x2; ++column) {
            pixel(int(left + column), int(top + row)) |=
                colour_number(sprite.pixels[row * width + column]);
            ++stamped;
        }
    if (stamped > 0) mark_rows(int(top + first_row), int(top + row - 1));
    charge(cost::shape_setup + cost::block_per_pixel * stamped);
}
