// The frame buffer and the drawing state that the screen routines share. The game does not
// include this; it speaks to machine/screen.h.
#pragma once

#include "machine/screen.h"
#include "machine/screen_state.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace screen_detail {

// A rectangle of pixels, bounds included; empty when x1 > x2 or y1 > y2.
struct Area {
    int x1;
    int y1;
    int x2;
    int y2;

    bool holds(std::int64_t x, std::int64_t y) const {
        return x >= x1 && x <= x2 && y >= y1 && y <= y2;
    }
    std::int64_t size() const {
        if (x1 > x2 || y1 > y2) return 0;
        return std::int64_t(x2 - x1 + 1) * (y2 - y1 + 1);
    }
};

inline constexpr Area whole_screen{0, 0, screen_width - 1, screen_height - 1};

inline std::array<std::uint8_t, screen_width * screen_height> frame{};
// Where drawing may change pixels and get_pixel may read them: the view, or the whole screen.
inline Area view = whole_screen;

struct Point {
    int x;
    int y;
};
inline Point graphics_cursor{0, 0};

// The rows written since a backend last took them. Nothing written is first = screen_height,
// last = -1, which every row lies outside.
inline constexpr RowSpan no_rows{screen_height, -1};
inline RowSpan changed_rows = no_rows;
// The rows that may hold a pixel other than black: every row outside them is black, so that a
// clear writes only these.
inline RowSpan inked_rows = no_rows;
// The rows among both, where a write widens neither.
inline RowSpan marked_rows = no_rows;

inline RowSpan widened(RowSpan rows, int first, int last) {
    return {std::min(rows.first, first), std::max(rows.last, last)};
}

inline RowSpan common(RowSpan a, RowSpan b) {
    const RowSpan both{std::max(a.first, b.first), std::min(a.last, b.last)};
    return both.empty() ? no_rows : both;
}

inline void mark_rows(int first, int last) {
    changed_rows = widened(changed_rows, first, last);
    inked_rows = widened(inked_rows, first, last);
    marked_rows = common(changed_rows, inked_rows);
}

// A row already marked costs one compare; only one outside them widens them, which happens at
// most twice screen_height times between takes and clears.
inline void mark_row(int y) {
    if (unsigned(y - marked_rows.first) > unsigned(marked_rows.last - marked_rows.first))
        mark_rows(y, y);
}

// Reads a pixel, or writes one that is then marked with mark_row.
inline std::uint8_t& pixel(int x, int y) {
    return frame[y * screen_width + x];
}

// Colour numbers are four bits wide; higher bits are dropped, as the display adapter did.
inline std::uint8_t colour_number(int colour) {
    return static_cast<std::uint8_t>(colour & 15);
}

// The rectangle with corners (x1, y1) and (x2, y2) in either order, cut down to the view.
inline Area clip_to_view(int x1, int y1, int x2, int y2) {
    return {std::max(std::min(x1, x2), view.x1), std::max(std::min(y1, y2), view.y1),
            std::min(std::max(x1, x2), view.x2), std::min(std::max(y1, y2), view.y2)};
}

// Puts one pixel if it lies in the view; gives 1 when it did, 0 when it was clipped away.
inline int plot(std::int64_t x, std::int64_t y, std::uint8_t colour) {
    if (!view.holds(x, y)) return 0;
    pixel(int(x), int(y)) = colour;
    mark_row(int(y));
    return 1;
}

// Every pixel of the area (already within the screen) takes the colour and its rows are marked;
// gives how many.
std::int64_t fill_area(Area area, std::uint8_t colour);
// The line from (x1, y1) to (x2, y2), both ends included, clipped to the view; gives how many
// pixels it drew.
std::int64_t plot_line(int x1, int y1, int x2, int y2, std::uint8_t colour);
// The default palette, without charging for it.
void load_default_palette();

} // namespace screen_detail
