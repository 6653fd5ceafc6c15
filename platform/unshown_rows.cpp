/*
 * Tracks the span of frame-buffer rows that still has to be shown and turns their colour numbers
 * into 32-bit pixels. UnshownRows works in two steps: gather adds the newly changed rows to the
 * pending span, and shown empties it and remembers the colours used. Rows stay pending across
 * calls of gather until shown is called.
 */
#include "platform/unshown_rows.h"

#include "platform/screen.h"

#include <algorithm>

namespace {

constexpr RowSpan every_row{0, screen_height - 1};
constexpr RowSpan no_row{0, -1};

RowSpan spanning(RowSpan a, RowSpan b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    // The rows between the two spans are taken in too: 3 to 5 and 90 to 92 give 3 to 92.
    return {std::min(a.first, b.first), std::max(a.last, b.last)};
}

} // namespace

Colours palette_pixels(int red_shift, int green_shift, int blue_shift) {
    Colours colours;
    const auto& palette = current_palette();
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = 0xff000000u | std::uint32_t{channel8(palette[i].red)} << red_shift |
                     std::uint32_t{channel8(palette[i].green)} << green_shift |
                     std::uint32_t{channel8(palette[i].blue)} << blue_shift;
    return colours;
}

void convert_rows(RowSpan rows, const Colours& colours, void* to, std::ptrdiff_t pitch) {
    const std::uint8_t* from = frame_pixels() + std::ptrdiff_t{rows.first} * screen_width;
    auto* row_at = static_cast<std::uint8_t*>(to);
    for (int y = rows.first; y <= rows.last; ++y, from += screen_width, row_at += pitch) {
        auto* row = reinterpret_cast<std::uint32_t*>(row_at);
        for (int x = 0; x < screen_width; ++x) row[x] = colours[from[x]];
    }
}

bool UnshownRows::gather(const Colours& colours) {
    rows_ = spanning(rows_, take_changed_rows());
    if (colours != colours_) rows_ = every_row;
    return !rows_.empty();
}

void UnshownRows::shown(const Colours& colours) {
    rows_ = no_row;
    colours_ = colours;
}
