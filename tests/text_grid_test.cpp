// The text grid read back from the frame: a cell shows its character only when it holds exactly
// one glyph in one colour on black, a black cell shows a blank, and anything else a '?'.
#include "hosts/scripts/text_grid.h"
#include "machine/font.h"
#include "screen_helpers.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Row and column count from 1, but x and y from 0 inside the cell: put(30, 80, 0, 0, c) lands 79
// cell widths right and 29 cell heights down.
void put(int row, int column, int x, int y, int colour) {
    set_pixel((column - 1) * cell_width + x, (row - 1) * cell_height + y, colour);
}

// The glyph's ink in a cell (1-based row and column); the rest of the cell is left as it is.
void draw_glyph(int row, int column, unsigned char code, int colour) {
    for (int y = 0; y < cell_height; ++y)
        for (int x = 0; x < cell_width; ++x)
            if (glyph(code)[y] & (0x80 >> x)) put(row, column, x, y, colour);
}

// The first pixel of the glyph's ink from the top left, row by row.
void first_ink(unsigned char code, int& x, int& y) {
    // The caller's x and y are the loop counters themselves, so returning leaves them on the pixel
    // found; a glyph without ink would leave both past the cell.
    for (y = 0; y < cell_height; ++y)
        for (x = 0; x < cell_width; ++x)
            if (glyph(code)[y] & (0x80 >> x)) return;
}

// The padding counts cells, not bytes: the heart at column 40 gets 39 blanks before it and
// text_columns - 40 after it, though it is three bytes of UTF-8.
std::string grid_with(int row, int column, const std::string& text) {
    std::string grid;
    for (int r = 1; r <= text_rows; ++r) {
        grid += r == row
                    ? std::string(column - 1, ' ') + text + std::string(text_columns - column, ' ')
                    : std::string(text_columns, ' ');
        grid += '\n';
    }
    return grid;
}

// draw is a plain function pointer, so the lambdas below can capture nothing and are handed the
// case's cell.
struct CellCase {
    const char* name;
    int row;
    int column;
    void (*draw)(int row, int column);
    const char* shown;
};

// GoogleTest finds this by argument type and prints the case's name in a failure instead of its
// raw bytes.
void PrintTo(const CellCase& c, std::ostream* out) {
    *out << c.name;
}

const CellCase cell_cases[] = {
    {"LetterInOneColour", 1, 1, [](int r, int c) { draw_glyph(r, c, 'A', 14); }, "A"},
    {"LastCell", 30, 80, [](int r, int c) { draw_glyph(r, c, 'z', 15); }, "z"},
    {"Heart", 12, 40, [](int r, int c) { draw_glyph(r, c, heart_code, 12); }, "\u2665"},
    {"InkOnlyInTheLowerRows", 5, 7, [](int r, int c) { draw_glyph(r, c, '_', 3); }, "_"},
    {"SecondColourInTheLastRowOfInk", 2, 3,
     [](int r, int c) {
         draw_glyph(r, c, 'H', 14);
         // Climbs over the blank rows to the lowest ink, so only a reader that compares down to
         // there meets the 13.
         int y = cell_height - 1;
         while (glyph('H')[y] == 0) --y;
         for (int x = 0; x < cell_width; ++x)
             if (glyph('H')[y] & (0x80 >> x)) put(r, c, x, y, 13);
     },
     "?"},
    {"SecondColourMetFirst", 2, 79,
     [](int r, int c) {
         draw_glyph(r, c, 'H', 14);
         int x, y;
         first_ink('H', x, y);
         put(r, c, x, y, 13);
     },
     "?"},
    {"SecondColourOfTheFirstsBitsOnly", 3, 5,
     [](int r, int c) {
         // All the bits of 3 (0011) are in 7 (0111), so colours merged with OR would still give 7
         // and hide the second one.
         draw_glyph(r, c, 'H', 7);
         int x, y;
         first_ink('H', x, y);
         put(r, c, x, y, 3);
     },
     "?"},
    {"SecondColourPastABlankRow", 20, 41,
     [](int r, int c) {
         draw_glyph(r, c, ':', 14);
         int x, y;
         first_ink(':', x, y);
         while (glyph(':')[y] != 0) ++y;
         // y now stands on the first blank row under the upper dot, so only the ink below it is
         // recoloured.
         for (; y < cell_height; ++y)
             for (x = 0; x < cell_width; ++x)
                 if (glyph(':')[y] & (0x80 >> x)) put(r, c, x, y, 13);
     },
     "?"},
    {"LetterOnAColouredGround", 29, 2,
     [](int r, int c) {
         for (int y = 0; y < cell_height; ++y)
             for (int x = 0; x < cell_width; ++x) put(r, c, x, y, 1);
         draw_glyph(r, c, 'M', 14);
     },
     "?"},
    {"LetterWithAStrayPixel", 15, 1,
     [](int r, int c) {
         draw_glyph(r, c, 'A', 14);
         // The colour is the same, but 'A' has no ink here: checking just the glyph's own pixels
         // would miss it.
         put(r, c, 7, 15, 14);
     },
     "?"},
    {"LetterShortOfAPixel", 15, 80,
     [](int r, int c) {
         draw_glyph(r, c, 'W', 14);
         int x, y;
         first_ink('W', x, y);
         put(r, c, x, y, 0);
     },
     "?"},
    {"CellFullOfOneColour", 30, 1,
     [](int r, int c) {
         for (int y = 0; y < cell_height; ++y)
             for (int x = 0; x < cell_width; ++x) put(r, c, x, y, 9);
     },
     "?"},
    {"OnePixel", 1, 80, [](int r, int c) { put(r, c, 3, 8, 10); }, "?"},
};

class TextGridCell : public FreshScreen, public testing::WithParamInterface<CellCase> {};

TEST_P(TextGridCell, ShowsWhatTheCellHolds) {
    const CellCase& c = GetParam();
    c.draw(c.row, c.column);
    EXPECT_EQ(read_text_grid(), grid_with(c.row, c.column, c.shown));
}

INSTANTIATE_TEST_SUITE_P(Cells, TextGridCell, testing::ValuesIn(cell_cases),
                         [](const testing::TestParamInfo<CellCase>& info) {
                             return std::string(info.param.name);
                         });

class TextGrid : public FreshScreen {};

// Every printable character and the heart, in every colour but black, in every cell.
TEST_F(TextGrid, ReadsEveryCharacterInEveryColourAnywhere) {
    ASSERT_TRUE(font_is_whole());
    std::string codes;
    for (int code = ' '; code <= '~'; ++code) codes += char(code);
    codes += char(heart_code);
    for (int colour = 1; colour <= 15; ++colour) {
        // draw_glyph leaves old ink in place, so each colour needs an empty screen.
        set_screen_mode();
        std::string wanted;
        for (int row = 1; row <= text_rows; ++row) {
            for (int column = 1; column <= text_columns; ++column) {
                // There are 96 codes, and 7 shares no factor with 96, so with 80 columns each run
                // of 96 cells shows every code once; the colour shifts the run by one. Row 1,
                // column 1, colour 1: 81 * 7 + 1 = 568, 568 % 96 = 88, and code 32 + 88 is 'x'.
                const unsigned char code =
                    codes[std::size_t((row * text_columns + column) * 7 + colour) % codes.size()];
                draw_glyph(row, column, code, colour);
                wanted += code == heart_code ? "\u2665" : std::string(1, char(code));
            }
            wanted += '\n';
        }
        EXPECT_EQ(read_text_grid(), wanted) << "colour " << colour;
    }
}

} // namespace
