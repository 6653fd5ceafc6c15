#include "machine/screen.h"
#include "machine/costs.h"
#include "machine/frame_buffer.h"
#include "machine/machine.h"
#include "machine/screen_state.h"
#include "numbers/rounding.h"

#include <cstring>

using namespace screen_detail;

namespace {

constexpr std::uint64_t each_byte = 0x0101'0101'0101'0101;

// The rows of an area 1 to 16 pixels wide in the colour: each row in two stores of `word` bytes
// that may overlap, rather than a call of memset. Boxes, the spans of a flood fill and the sides
// of a box are mostly this narrow.
template <int word>
void fill_narrow_rows(Area area, std::uint8_t colour) {
    const std::uint64_t pixels = colour * each_byte;
    const int last_word = area.x2 - area.x1 + 1 - word;
    for (int y = area.y1; y <= area.y2; ++y) {
        std::uint8_t* const row = &pixel(area.x1, y);
        std::memcpy(row, &pixels, word);
        std::memcpy(row + last_word, &pixels, word);
    }
}

// Whole rows from first to last made black: only those that may hold ink are written, in one
// memset as they lie one after another, and the inked rows are what is left of them.
void clear_rows(int first, int last) {
    changed_rows = widened(changed_rows, first, last);
    const int from = std::max(first, inked_rows.first);
    const int to = std::min(last, inked_rows.last);
    if (from <= to) {
        std::memset(&pixel(0, from), 0, std::size_t(to - from + 1) * screen_width);
        if (from == inked_rows.first && to == inked_rows.last)
            inked_rows = no_rows;
        else if (from == inked_rows.first)
            inked_rows.first = to + 1;
        else if (to == inked_rows.last)
            inked_rows.last = from - 1;
    }
    marked_rows = common(changed_rows, inked_rows);
}

} // namespace

std::int64_t screen_detail::fill_area(Area area, std::uint8_t colour) {
    if (area.size() == 0) return 0;
    const int width = area.x2 - area.x1 + 1;
    if (colour == 0 && width == screen_width) {
        clear_rows(area.y1, area.y2);
        return area.size();
    }
    mark_rows(area.y1, area.y2);
    if (width == screen_width) {
        std::memset(&pixel(0, area.y1), colour, std::size_t(area.size()));
    } else if (width > 16) {
        for (int y = area.y1; y <= area.y2; ++y) std::memset(&pixel(area.x1, y), colour, width);
    } else if (width >= 8) {
        fill_narrow_rows<8>(area, colour);
    } else if (width >= 4) {
        fill_narrow_rows<4>(area, colour);
    } else if (width >= 2) {
        fill_narrow_rows<2>(area, colour);
    } else {
        fill_narrow_rows<1>(area, colour);
    }
    return area.size();
}

namespace {

bool mode_entered = false;

} // namespace

bool screen_mode_entered() {
    return mode_entered;
}

void set_screen_mode() {
    mode_entered = true;
    view = whole_screen;
    fill_area(whole_screen, 0);
    load_default_palette();
    charge(cost::screen_mode);
}

void clear_screen() {
    const std::int64_t cleared = fill_area(view, 0);
    charge(cost::shape_setup + cost::fill_per_pixel * cleared);
}

void set_pixel(double x, double y, int colour) {
    graphics_cursor = {round_half_even(x), round_half_even(y)};
    plot(graphics_cursor.x, graphics_cursor.y, colour_number(colour));
    charge(cost::set_pixel);
}

int get_pixel(double x, double y) {
    charge(cost::get_pixel);
    const int column = round_half_even(x);
    const int row = round_half_even(y);
    if (!view.holds(column, row)) return -1;
    return pixel(column, row);
}

void set_view(double x1, double y1, double x2, double y2) {
    const int left = round_half_even(x1);
    const int top = round_half_even(y1);
    const int right = round_half_even(x2);
    const int bottom = round_half_even(y2);
    view = {std::max(std::min(left, right), 0), std::max(std::min(top, bottom), 0),
            std::min(std::max(left, right), screen_width - 1),
            std::min(std::max(top, bottom), screen_height - 1)};
    charge(cost::view_setting);
}

void reset_view() {
    view = whole_screen;
    charge(cost::view_setting);
}

const std::uint8_t* frame_pixels() {
    return frame.data();
}

RowSpan take_changed_rows() {
    const RowSpan rows = changed_rows;
    changed_rows = no_rows;
    marked_rows = no_rows;
    return rows;
}
