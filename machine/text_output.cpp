#include "machine/costs.h"
#include "machine/font.h"
#include "machine/frame_buffer.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine/screen_state.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

using namespace screen_detail;

namespace {

TextCursor text_cursor{1, 1};
std::uint8_t text_colour = 15;

// The eight pixels of a glyph's row: 0xff where its bit is set, from bit 7 on the left; the
// first byte in memory is the leftmost pixel.
static_assert(std::endian::native == std::endian::little);
constexpr std::array<std::uint64_t, 256> ink_masks = [] {
    std::array<std::uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits)
        for (int x = 0; x < cell_width; ++x)
            if ((bits << x) & 0x80) masks[bits] |= std::uint64_t{0xff} << (8 * x);
    return masks;
}();

// The whole cell is painted, the glyph in the text colour and the rest black, so a character
// erases whatever stood in its cell. A cell wholly in the view is written row by row.
void draw_cell(int row, int column, unsigned char code) {
    const Glyph& shape = glyph(code);
    const int left = (column - 1) * cell_width;
    const int top = (row - 1) * cell_height;
    if (view.holds(left, top) && view.holds(left + cell_width - 1, top + cell_height - 1)) {
        const std::uint64_t colour = text_colour * std::uint64_t{0x0101010101010101};
        for (int y = 0; y < cell_height; ++y) {
            const std::uint64_t pixels = ink_masks[shape[y]] & colour;
            std::memcpy(&pixel(left, top + y), &pixels, sizeof pixels);
        }
        mark_rows(top, top + cell_height - 1);
        return;
    }
    for (int y = 0; y < cell_height; ++y)
        for (int x = 0; x < cell_width; ++x) {
            const bool ink = (shape[y] << x) & 0x80;
            plot(left + x, top + y, ink ? text_colour : 0);
        }
}

bool on_grid(TextCursor at) {
    return at.row >= 1 && at.row <= text_rows && at.column >= 1 && at.column <= text_columns;
}

} // namespace

void set_text_pos(int row, int column) {
    text_cursor = {row, column};
    charge(cost::text_setting);
}

void set_text_color(int colour) {
    text_colour = colour_number(colour);
    charge(cost::text_setting);
}

void print_text(std::string_view text) {
    for (const char code : text) {
        if (on_grid(text_cursor))
            draw_cell(text_cursor.row, text_cursor.column, static_cast<unsigned char>(code));
        if (text_cursor.column < std::numeric_limits<int>::max()) ++text_cursor.column;
        charge(cost::character);
    }
}

void print_line(std::string_view text) {
    print_text(text);
    // The screen never scrolls: a line ended on the last row leaves the cursor on that row.
    text_cursor = {text_cursor.row < text_rows ? text_cursor.row + 1 : text_rows, 1};
    charge(cost::text_setting);
}

int current_text_color() {
    return text_colour;
}

TextCursor current_text_cursor() {
    return text_cursor;
}
