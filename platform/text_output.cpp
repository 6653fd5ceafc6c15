#include "platform/costs.h"
#include "platform/font.h"
#include "platform/frame_buffer.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "platform/screen_state.h"

#include <limits>

using namespace screen_detail;

namespace {

TextCursor text_cursor{1, 1};
std::uint8_t text_colour = 15;

// The whole cell is painted, the glyph in the text colour and the rest black, so a character
// erases whatever stood in its cell.
void draw_cell(int row, int column, unsigned char code) {
    const Glyph& shape = glyph(code);
    const int left = (column - 1) * cell_width;
    const int top = (row - 1) * cell_height;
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
