// Pixels, the view, the palette and text cells.
#include "machine/font.h"
#include "machine/screen.h"
#include "machine/screen_state.h"
#include "screen_helpers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using Pixels = FreshScreen;

// One read with get_pixel and the value it must give. The stream operator supplies the text gtest
// prints for a failing case, so the failure names the point.
struct PointCase {
    double x;
    double y;
    int expected;
    friend std::ostream& operator<<(std::ostream& out, const PointCase& c) {
        return out << "(" << c.x << "," << c.y << ")";
    }
};

class GetPixelAtEdges : public FreshScreen, public testing::WithParamInterface<PointCase> {};

TEST_P(GetPixelAtEdges, GivesMinusOneOffTheScreen) {
    // Ink on the whole screen keeps three results apart: 9 for a pixel that is read, 0 for a black
    // one and -1 for a point off the screen.
    fill_box(0, 0, 639, 479, 9);
    EXPECT_EQ(get_pixel(GetParam().x, GetParam().y), GetParam().expected);
}

// The fractional points show that a coordinate is rounded before it is held against the edge:
// 639.4 becomes 639 and reads 9, 639.5 becomes 640 and gives -1, and -0.5 becomes 0 and still
// reads 9. The huge, infinite and NaN values fit no int, and C++ leaves a plain conversion of them
// undefined, so they need an answer of their own.
INSTANTIATE_TEST_SUITE_P(
    Edges, GetPixelAtEdges,
    testing::Values(PointCase{-1, 10, -1}, PointCase{640, 10, -1}, PointCase{10, 480, -1},
                    PointCase{10, -1, -1}, PointCase{0, 0, 9}, PointCase{639, 479, 9},
                    PointCase{639.4, 479.49, 9}, PointCase{639.5, 10, -1}, PointCase{-0.5, 10, 9},
                    PointCase{1e300, 10, -1}, PointCase{-1e300, 10, -1},
                    PointCase{std::nan(""), 10, -1},
                    PointCase{10, std::numeric_limits<double>::infinity(), -1}));

// The given value serves as both x and y, so one case checks the rounding on both axes. The pixel
// is expected on the diagonal, at column and row drawn_at.
struct RoundingCase {
    double given;
    int drawn_at;
    friend std::ostream& operator<<(std::ostream& out, const RoundingCase& c) {
        return out << c.given;
    }
};

class CoordinateRounding : public FreshScreen, public testing::WithParamInterface<RoundingCase> {};

TEST_P(CoordinateRounding, HalvesGoToTheEvenNeighbour) {
    set_pixel(GetParam().given, GetParam().given, 7);
    EXPECT_EQ(pixel_at(GetParam().drawn_at, GetParam().drawn_at), 7);
    // Comparing the whole frame also catches a second pixel lit beside the right one.
    EXPECT_EQ(mismatches([&](int x, int y) { return x == GetParam().drawn_at && y == x ? 7 : 0; }),
              "");
    // Reading has to round as drawing does, or a caller could not read back the pixel it has just
    // set with the same coordinates.
    EXPECT_EQ(get_pixel(GetParam().given, GetParam().given), 7);
}

// The pair 10.5 and 11.5 tells this rule from always rounding up or down: one goes down to 10, the
// other up to 12. Both 0.5 and -0.5 come to 0, so the negative one still draws on the screen.
INSTANTIATE_TEST_SUITE_P(Halves, CoordinateRounding,
                         testing::Values(RoundingCase{10.5, 10}, RoundingCase{11.5, 12},
                                         RoundingCase{10.49, 10}, RoundingCase{10.51, 11},
                                         RoundingCase{0.5, 0}, RoundingCase{-0.5, 0}));

TEST_F(Pixels, SetPixelMasksTheColourToFourBitsAndClipsOffTheScreen) {
    // 19 keeps its low four bits, which are 3.
    set_pixel(5, 5, 16 + 3);
    EXPECT_EQ(get_pixel(5, 5), 3);
    // Without clipping, these would land on other rows of the frame, which is stored row after
    // row: (-1,5) is index 3199, the pixel (639,4), and (640,5) is index 3840, the pixel (0,6).
    // The comparison of the whole frame below would show them.
    set_pixel(-1, 5, 4);
    set_pixel(640, 5, 4);
    set_pixel(5, 480, 4);
    set_pixel(std::nan(""), 1e300, 4);
    EXPECT_EQ(mismatches([](int x, int y) { return x == 5 && y == 5 ? 3 : 0; }), "");
}

TEST_F(Pixels, SetScreenModeBlackensEveryPixelAndLiftsTheView) {
    fill_box(0, 0, 639, 479, 6);
    set_palette(6, 1, 2, 3);
    // The corner (0,0) lies outside this view, so get_pixel would give -1 there if the view
    // outlived the mode change. In the same way, a green of 2 instead of 21 would show that the
    // palette had not been put back.
    set_view(10, 10, 20, 20);
    set_screen_mode();
    EXPECT_EQ(mismatches([](int, int) { return 0; }), "");
    EXPECT_EQ(get_pixel(0, 0), 0);
    EXPECT_EQ(current_palette()[6].green, 21);
}

// A band of whole rows made black, over ink above, below and within it, and wherever then more
// ink is put: a clear leaves every other row as it was and a later clear leaves nothing.
struct BandCase {
    // Both rows belong to the band.
    int first;
    int last;
    friend std::ostream& operator<<(std::ostream& out, const BandCase& c) {
        return out << "rows " << c.first << " to " << c.last;
    }
};

class ClearedBands : public FreshScreen, public testing::WithParamInterface<BandCase> {};

TEST_P(ClearedBands, LeaveTheOtherRowsAndNoInkBehind) {
    const BandCase band = GetParam();
    for (const int ink_y : {0, 100, 150, 200, 479}) {
        // SetUp runs once for each band, not for each ink row, so every round has to start its own
        // black screen.
        set_screen_mode();
        draw_line(5, 100, 5, 200, 7);
        set_pixel(9, ink_y, 3);
        fill_box(0, band.first, 639, band.last, 0);
        // The band is tested first in the comparison below, because ink at a row inside it was
        // drawn before the fill and must be gone.
        auto cleared = [&](int y) { return y >= band.first && y <= band.last; };
        EXPECT_EQ(mismatches([&](int x, int y) {
                      if (cleared(y)) return 0;
                      if (x == 9 && y == ink_y) return 3;
                      return x == 5 && y >= 100 && y <= 200 ? 7 : 0;
                  }),
                  "")
            << "ink at " << ink_y;
        // New ink may fall in a row that was just made black. The clear that follows has to reach
        // it there too, as well as what is left of the line and the first ink.
        set_pixel(11, ink_y, 4);
        clear_screen();
        EXPECT_EQ(mismatches([](int, int) { return 0; }), "") << "ink at " << ink_y;
    }
}

// The vertical line covers rows 100 to 200, and the bands meet it in different ways: 50 to 120
// takes its top, 180 to 300 its bottom, and 120 to 180 its middle, leaving two pieces. 10 to 60
// and 300 to 479 miss it, 100 to 200 fits it exactly, and 0 to 479 takes the whole screen.
INSTANTIATE_TEST_SUITE_P(Bands, ClearedBands,
                         testing::Values(BandCase{0, 479}, BandCase{50, 120}, BandCase{180, 300},
                                         BandCase{120, 180}, BandCase{10, 60}, BandCase{300, 479},
                                         BandCase{100, 200}));

using View = FreshScreen;

TEST_F(View, ClearsOnlyTheFieldRectangle) {
    fill_box(0, 0, 639, 479, 12);
    set_view(1, 1, 639, 396);
    clear_screen();
    // Coordinates still count from the corner of the screen, not of the view. These points hold
    // ink but lie outside the view, so they read -1; row 396 is the last one inside.
    EXPECT_EQ(get_pixel(0, 10), -1);
    EXPECT_EQ(get_pixel(10, 0), -1);
    EXPECT_EQ(get_pixel(10, 397), -1);
    EXPECT_EQ(get_pixel(10, 396), 0);
    reset_view();
    EXPECT_EQ(mismatches([](int x, int y) { return x == 0 || y == 0 || y >= 397 ? 12 : 0; }), "");
    clear_screen();
    EXPECT_EQ(mismatches([](int, int) { return 0; }), "");
}

TEST_F(View, ClipsDrawingAndTextToTheRectangle) {
    // Sorted, the corners give columns 100 to 200 and rows 60 to 100, edges included.
    set_view(200, 100, 100, 60); // corners in either order
    fill_box(0, 0, 639, 479, 4);
    draw_line(0, 80, 639, 80, 5);
    set_pixel(50, 50, 6);
    set_text_color(7);
    set_text_pos(7, 1); // rows y 96..111, of which 96..100 lie in the view
    // Eighty blanks span the full width of the screen, so only the view can keep them from erasing
    // more than columns 100 to 200.
    print_text(std::string(80, ' '));
    // The fill starts outside the view and must colour nothing, either there or inside.
    flood_fill(300, 300, 8);
    reset_view();
    EXPECT_EQ(mismatches([](int x, int y) {
                  if (x < 100 || x > 200 || y < 60 || y > 100) return 0;
                  if (y >= 96) return 0;
                  return y == 80 ? 5 : 4;
              }),
              "");
}

TEST_F(View, OffTheScreenLeavesNothingToDrawOrRead) {
    set_view(700, 500, 800, 600);
    fill_box(0, 0, 639, 479, 4);
    clear_screen();
    // The view is empty rather than moved to the nearest edge, so even the last pixel of the
    // screen cannot be read.
    EXPECT_EQ(get_pixel(639, 479), -1);
    reset_view();
    EXPECT_EQ(mismatches([](int, int) { return 0; }), "");
}

using Palette = FreshScreen;

TEST_F(Palette, RecoloursWithoutChangingTheColourNumbers) {
    fill_box(10, 10, 20, 20, 13);
    // The frame holds colour numbers and the palette says how each one looks, so pixels already
    // drawn in 13 keep reading as 13 before and after the change.
    set_palette(13, 63, 40, 0);
    EXPECT_EQ(current_palette()[13].red, 63);
    EXPECT_EQ(current_palette()[13].green, 40);
    EXPECT_EQ(current_palette()[13].blue, 0);
    EXPECT_EQ(get_pixel(15, 15), 13);
    reset_palette();
    EXPECT_EQ(current_palette()[13].red, 63);
    EXPECT_EQ(current_palette()[13].green, 21);
    EXPECT_EQ(current_palette()[13].blue, 63);
    EXPECT_EQ(get_pixel(15, 15), 13);
}

TEST_F(Palette, StartsAsTheStandardSixteenColours) {
    // Each row is red, green and blue on a scale up to 63. Bits 0, 1 and 2 of the number add 42 to
    // blue, green and red, and bit 3 adds 21 to all three. Colour 6 is the exception: its green is
    // 21, where the pattern would give 42.
    const int expected[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                 {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                 {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                 {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(current_palette()[c].red, expected[c][0]) << c;
        EXPECT_EQ(current_palette()[c].green, expected[c][1]) << c;
        EXPECT_EQ(current_palette()[c].blue, expected[c][2]) << c;
    }
}

TEST_F(Palette, OutOfRangeValuesKeepTheirLowBits) {
    // The number keeps four bits and each component six: 18 becomes 2, 69 becomes 5, 134 becomes 6
    // and -1, with all bits set, becomes 63.
    set_palette(16 + 2, 64 + 5, 128 + 6, -1);
    EXPECT_EQ(current_palette()[2].red, 5);
    EXPECT_EQ(current_palette()[2].green, 6);
    EXPECT_EQ(current_palette()[2].blue, 63);
}

using Text = FreshScreen;

TEST_F(Text, BlanksEraseGraphicsInTheirCells) {
    fill_box(0, 0, 639, 479, 12);
    set_text_color(14);
    // Rows and columns count from 1 and a cell is 8 pixels wide and 16 high. Column 10 therefore
    // starts at x = 72 and three cells end at 95, while row 5 covers y 64 to 79.
    set_text_pos(5, 10);
    print_text("   ");
    EXPECT_EQ(
        mismatches([](int x, int y) { return x >= 72 && x <= 95 && y >= 64 && y <= 79 ? 0 : 12; }),
        "");
    EXPECT_EQ(current_text_cursor().row, 5);
    EXPECT_EQ(current_text_cursor().column, 13);
}

TEST_F(Text, GlyphsTakeTheTextColour) {
    fill_box(0, 0, 639, 479, 9);
    set_text_color(12);
    set_text_pos(2, 3);
    const std::string text = std::string("A") + char(heart_code) + "~";
    print_text(text);
    EXPECT_EQ(current_text_color(), 12);
    EXPECT_EQ(mismatches([&](int x, int y) {
                  if (y < 16 || y >= 32 || x < 16 || x >= 40) return 9;
                  // The cast keeps a code above 127 from turning negative where char is signed.
                  const Glyph& shape = glyph(static_cast<unsigned char>(text[(x - 16) / 8]));
                  // Each byte of a glyph is one row of eight pixels with the leftmost in the top
                  // bit. At x = 19 the shift is 3, which brings the fourth pixel to the bit under
                  // test. Unset bits are expected as 0, not 9, since a character also blanks the
                  // background of its cell.
                  return (shape[y - 16] << ((x - 16) % 8)) & 0x80 ? 12 : 0;
              }),
              "");
}

TEST_F(Text, ColourKeepsItsLowFourBits) {
    set_text_color(16 + 14);
    EXPECT_EQ(current_text_color(), 14);
}

// end_line chooses print_line over print_text; the last two numbers are where the cursor must then
// be.
struct CursorCase {
    int row;
    int column;
    bool end_line;
    const char* text;
    int row_after;
    int column_after;
    friend std::ostream& operator<<(std::ostream& out, const CursorCase& c) {
        return out << "\"" << c.text << "\" at " << c.row << "," << c.column
                   << (c.end_line ? " with a line end" : "");
    }
};

class TextCursorMoves : public FreshScreen, public testing::WithParamInterface<CursorCase> {};

TEST_P(TextCursorMoves, StaysBehindTheTextOrGoesToTheNextRow) {
    const CursorCase& c = GetParam();
    set_text_pos(c.row, c.column);
    if (c.end_line)
        print_line(c.text);
    else
        print_text(c.text);
    EXPECT_EQ(current_text_cursor().row, c.row_after);
    EXPECT_EQ(current_text_cursor().column, c.column_after);
}

// Text that runs past column 80 does not wrap: three characters from column 78 leave the cursor at
// 81 on the same row. A line end goes to column 1 of the next row, even after an empty text, but
// on row 30 the cursor stays on that row.
INSTANTIATE_TEST_SUITE_P(
    Moves, TextCursorMoves,
    testing::Values(CursorCase{3, 1, false, "abc", 3, 4}, CursorCase{3, 78, false, "abc", 3, 81},
                    CursorCase{3, 5, true, "abc", 4, 1}, CursorCase{3, 5, true, "", 4, 1},
                    CursorCase{29, 5, true, "x", 30, 1}, CursorCase{30, 5, true, "x", 30, 1}));

TEST_F(Text, NothingIsDrawnBeyondTheLastColumnOrRow) {
    set_text_color(15);
    // Column 79 starts at x = 624, so W and X fill the last two cells, up to x = 639, and Y and Z
    // fall off the screen.
    set_text_pos(1, 79);
    print_text("WXYZ");
    set_text_pos(31, 1);
    print_text("W");
    set_text_pos(0, 1);
    print_text("W");
    // Moving on from the largest int would overflow, so the cursor has to stay where it is.
    set_text_pos(1, std::numeric_limits<int>::max());
    print_text("WW");
    const Glyph& w = glyph('W');
    const Glyph& x_shape = glyph('X');
    EXPECT_EQ(mismatches([&](int x, int y) {
                  if (y >= 16 || x < 78 * 8) return 0;
                  const Glyph& shape = x < 79 * 8 ? w : x_shape;
                  return (shape[y] << (x % 8)) & 0x80 ? 15 : 0;
              }),
              "");
    EXPECT_EQ(current_text_cursor().column, std::numeric_limits<int>::max());
}

} // namespace
