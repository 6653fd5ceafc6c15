// Lines, boxes, circles, flood fills, blocks and turtle drawing.
#include "machine/costs.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine/screen_state.h"
#include "screen_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace {

using Boxes = FreshScreen;

TEST_F(Boxes, DrawBoxLightsTheFourSidesOnly) {
    // One pixel just inside the top left corner gets another colour first. It must keep its 3,
    // which shows that the inside is neither filled nor cleared.
    fill_box(161, 121, 161, 121, 3);
    draw_box(160, 120, 470, 370, 12);
    EXPECT_EQ(mismatches([](int x, int y) {
                  const bool side = (x == 160 || x == 470) && y >= 120 && y <= 370;
                  const bool top_or_bottom = (y == 120 || y == 370) && x >= 160 && x <= 470;
                  if (side || top_or_bottom) return 12;
                  return x == 161 && y == 121 ? 3 : 0;
              }),
              "");
}

// Each side is cut to the view, and the box costs the pixels it drew: two sides of 101 pixels
// across the view each way, the other two outside it.
TEST_F(Boxes, ABoxAcrossTheViewDrawsAndCostsItsPixelsWithin) {
    set_view(100, 100, 200, 200);
    const std::int64_t start = emulated_ns();
    // The sides at x = 50 and x = 300 miss the view, while those at y = 150 and y = 180 are cut to
    // columns 100 to 200. The second box does the same the other way round.
    draw_box(50, 150, 300, 180, 9);
    draw_box(150, 50, 180, 300, 9);
    const std::int64_t charged = emulated_ns() - start;
    reset_view();
    // The four pixels where the boxes cross are charged twice: 404 pixels are paid for though 400
    // are lit.
    EXPECT_EQ(charged, 2 * cost::shape_setup + cost::line_per_pixel * 4 * 101);
    EXPECT_EQ(mismatches([](int x, int y) {
                  const bool across = (y == 150 || y == 180) && x >= 100 && x <= 200;
                  const bool upright = (x == 150 || x == 180) && y >= 100 && y <= 200;
                  return across || upright ? 9 : 0;
              }),
              "");
}

TEST_F(Boxes, FillBoxGivesTheSamePixelsForEitherCornerOrder) {
    const double corners[4][4] = {
        {30, 40, 50, 45}, {50, 45, 30, 40}, {30, 45, 50, 40}, {50, 40, 30, 45}};
    for (const auto& c : corners) {
        // Clears the box of the previous order, which would otherwise hide a box that was not
        // drawn.
        set_screen_mode();
        fill_box(c[0], c[1], c[2], c[3], 10);
        EXPECT_EQ(mismatches([](int x, int y) {
                      return x >= 30 && x <= 50 && y >= 40 && y <= 45 ? 10 : 0;
                  }),
                  "")
            << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
    }
}

// Every width, narrow ones written a few pixels at a time and whole rows together, fills its own
// pixels and no others, over pixels of another colour.
TEST_F(Boxes, FillBoxFillsExactlyItsWidth) {
    std::vector<int> widths(20);
    std::iota(widths.begin(), widths.end(), 1);
    widths.insert(widths.end(), {33, 639, 640});
    for (const int width : widths) {
        // Repainting the whole screen removes the previous box and makes a stray write visible,
        // whether it leaves 10 or black.
        fill_box(0, 0, 639, 479, 6);
        // The left edge shifts with the width, so that rows start at different columns. Width 639
        // starts at 3 and would end at 641, which also cuts it at the right edge; 640 has to start
        // at 0.
        const int left = width == 640 ? 0 : 1 + width % 7;
        fill_box(left, 3, left + width - 1, 5, 10);
        EXPECT_EQ(mismatches([&](int x, int y) {
                      return x >= left && x < left + width && y >= 3 && y <= 5 ? 10 : 6;
                  }),
                  "")
            << width;
    }
}

TEST_F(Boxes, HugeAndMissingCoordinatesAreClippedToTheScreen) {
    fill_box(-1e300, -1e300, 1e300, 1e300, 2);
    EXPECT_EQ(mismatches([](int, int) { return 2; }), "");
    // A missing left edge counts as far to the left, so this fills columns 0 to 10. The two calls
    // after it lie wholly outside the screen and must add nothing.
    fill_box(std::nan(""), 0, 10, 10, 5);
    draw_box(-1e9, -1e9, 1e9, 1e9, 5);
    fill_box(5000, 5000, 6000, 6000, 5);
    EXPECT_EQ(mismatches([](int x, int y) { return x <= 10 && y <= 10 ? 5 : 2; }), "");
}

struct LineCase {
    int x1, y1, x2, y2;
    // Lets the test framework name the failing line by its end points instead of printing raw
    // bytes.
    friend std::ostream& operator<<(std::ostream& out, const LineCase& c) {
        return out << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
    }
};

using LongLines = FreshScreen;

class Lines : public FreshScreen, public testing::WithParamInterface<LineCase> {};

// A Bresenham line: one pixel per step of the longer axis, ends included, each within half a
// pixel of the true line; drawn either way round it lights the same pixels.
TEST_P(Lines, LightOnePixelPerStepFromEndToEnd) {
    const LineCase& c = GetParam();
    draw_line(c.x1, c.y1, c.x2, c.y2, 11);
    // The frame is copied now because the screen is cleared before the line is drawn from its
    // other end.
    const auto forward = frame_copy();
    EXPECT_EQ(pixel_at(c.x1, c.y1), 11);
    EXPECT_EQ(pixel_at(c.x2, c.y2), 11);
    const int dx = c.x2 - c.x1;
    const int dy = c.y2 - c.y1;
    // From (5,5) to (105,55) the longer axis has 100 steps, so 101 pixels light up. A single point
    // has 0 steps and one pixel, and is kept apart below because its slope would divide by zero.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    EXPECT_EQ(std::count(forward.begin(), forward.end(), 11), steps + 1);
    EXPECT_EQ(mismatches([&](int x, int y) {
                  if (pixel_at(x, y) != 11) return 0;
                  // Distance from the true line along the shorter axis.
                  const double off = steps == 0 ? 0
                                     : std::abs(dx) >= std::abs(dy)
                                         ? std::abs(c.y1 + double(dy) * (x - c.x1) / dx - y)
                                         : std::abs(c.x1 + double(dx) * (y - c.y1) / dy - x);
                  // A colour of -1 matches no pixel, so a lit pixel too far from the line is
                  // reported. Exactly half a pixel passes: at x = 6 the line above is at y = 5.5,
                  // and either row will do.
                  return off <= 0.5 ? 11 : -1;
              }),
              "");
    set_screen_mode();
    draw_line(c.x2, c.y2, c.x1, c.y1, 11);
    EXPECT_TRUE(frame_copy() == forward);
}

// One point, a level and an upright line, both screen diagonals, and slopes on either side of 45
// degrees, some of them running left or up.
INSTANTIATE_TEST_SUITE_P(Shapes, Lines,
                         testing::Values(LineCase{10, 10, 10, 10}, LineCase{10, 10, 300, 10},
                                         LineCase{20, 400, 20, 30}, LineCase{0, 0, 639, 479},
                                         LineCase{639, 0, 0, 479}, LineCase{5, 5, 105, 55},
                                         LineCase{100, 100, 90, 200}, LineCase{50, 50, 52, 53},
                                         LineCase{300, 200, 200, 201}));

TEST_F(LongLines, ReachingFarOffTheScreenShowTheirVisiblePart) {
    // All three lines share one colour, so the order in which they cross does not matter to the
    // expected picture.
    draw_line(-1e9, 240, 1e9, 240, 4);
    draw_line(320, -1e300, 320, std::numeric_limits<double>::infinity(), 4);
    draw_line(std::nan(""), 5, 5, 5, 4); // from the far left
    EXPECT_EQ(
        mismatches([](int x, int y) { return y == 240 || x == 320 || (y == 5 && x <= 5) ? 4 : 0; }),
        "");
}

using Circles = FreshScreen;

class CircleRadii : public FreshScreen, public testing::WithParamInterface<double> {};

// Filled from its centre in its own colour, the circle stays a round disc: nothing leaks out,
// and the disc is the same under every mirror of the square grid.
TEST_P(CircleRadii, FilledFromTheCentreStaysARoundDisc) {
    const double r = GetParam();
    const int cx = 320;
    const int cy = 240;
    draw_circle(cx, cy, r, 6);
    // Its outermost pixels up, down, left and right lie within half a pixel of the radius.
    for (const auto& [sx, sy] :
         {std::pair{0, -1}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{1, 0}}) {
        // The search starts outside the circle and walks inwards to the first lit pixel. For r = 5
        // it starts at 7 and should stop at 5.
        int reach = int(r) + 2;
        while (reach > 0 && pixel_at(cx + sx * reach, cy + sy * reach) != 6) --reach;
        EXPECT_LE(std::abs(reach - r), 0.5) << sx << "," << sy;
    }
    flood_fill(cx, cy, 6);
    // Only the band within one pixel of the radius may be either colour, so there the pixel is
    // compared with itself. For r = 5, distances up to 4 must be filled and those over 6 black; a
    // gap in the circle would let the fill out and break the second rule.
    EXPECT_EQ(mismatches([&](int x, int y) {
                  const double d = std::hypot(x - cx, y - cy);
                  if (d <= r - 1) return 6;
                  if (d > r + 1) return 0;
                  return pixel_at(x, y);
              }),
              "");
    // Left-right, up-down and diagonal mirrors together give all eight symmetries of the square.
    // The pixel (323,241) is compared with (317,241), (323,239) and (321,243).
    EXPECT_EQ(mismatches([&](int x, int y) {
                  const int mx = cx - (x - cx);
                  const int my = cy - (y - cy);
                  const int tx = cx + (y - cy);
                  const int ty = cy + (x - cx);
                  // Pixels away from the disc are settled before any mirror is read, since their
                  // mirrors may lie off the screen: x = 0 would map to 640.
                  const bool inside = std::abs(x - cx) <= r + 1 && std::abs(y - cy) <= r + 1;
                  if (!inside) return 0;
                  const int c = pixel_at(x, y);
                  return pixel_at(mx, y) == c && pixel_at(x, my) == c && pixel_at(tx, ty) == c ? c
                                                                                               : -1;
              }),
              "");
}

INSTANTIATE_TEST_SUITE_P(Radii, CircleRadii,
                         testing::Values(16.0 / 3, 1.0, 2.5, 5.0, 28.0 / 3, 10.5, 50.0, 200.25));

struct CentreCase {
    int x;
    int y;
    friend std::ostream& operator<<(std::ostream& out, const CentreCase& c) {
        return out << "(" << c.x << "," << c.y << ")";
    }
};

class CircleCutByTheEdge : public FreshScreen, public testing::WithParamInterface<CentreCase> {};

// Only the columns that reach the screen are walked; what shows must still be the whole circle.
TEST_P(CircleCutByTheEdge, ShowsThePixelsOfTheWholeCircle) {
    // Around (320,240) this radius fits on the screen, so the first frame can serve as the
    // complete circle for every other centre.
    const double r = 150.5;
    draw_circle(320, 240, r, 5);
    const auto whole = frame_copy();
    set_screen_mode();
    draw_circle(GetParam().x, GetParam().y, r, 5);
    EXPECT_EQ(mismatches([&](int x, int y) {
                  // Shifts a screen position back to where it lies in the complete circle. With
                  // the centre at (0,0), pixel (150,0) is compared with (470,240). Positions that
                  // fall outside that frame must be black.
                  const int wx = x - GetParam().x + 320;
                  const int wy = y - GetParam().y + 240;
                  if (wx < 0 || wx >= screen_width || wy < 0 || wy >= screen_height) return 0;
                  return int(whole[wy * screen_width + wx]);
              }),
              "");
}

// Apart from (0,0) the centres are off the screen, past a side or a corner, but nearer to it than
// the radius, so part of each circle must show.
INSTANTIATE_TEST_SUITE_P(Centres, CircleCutByTheEdge,
                         testing::Values(CentreCase{0, 0}, CentreCase{-100, 240},
                                         CentreCase{740, 240}, CentreCase{320, -120},
                                         CentreCase{320, 600}, CentreCase{-60, 560},
                                         CentreCase{700, -50}));

TEST_F(Circles, RadiusZeroIsOnePixel) {
    draw_circle(100, 100, 0, 5);
    EXPECT_EQ(mismatches([](int x, int y) { return x == 100 && y == 100 ? 5 : 0; }), "");
}

TEST_F(Circles, NegativeMissingAndHugeRadiiDrawNothing) {
    draw_circle(100, 100, -3, 5);
    draw_circle(100, 100, std::nan(""), 5);
    draw_circle(std::nan(""), 100, 10, 5); // its centre far off the screen
    // The screen lies inside a circle this large and its rim is nowhere near, so there is nothing
    // to draw.
    draw_circle(100, 100, 1e300, 5);
    draw_circle(100, 100, std::numeric_limits<double>::infinity(), 5);
    EXPECT_EQ(mismatches([](int, int) { return 0; }), "");
}

TEST_F(Circles, AHugeCircleCrossingTheScreenDrawsItsArc) {
    // At the left edge, 320 columns from the top of the circle, the arc has dropped 320 x 320 / (2
    // x 1e8), about 0.0005 of a pixel, so it is still on row 240.
    const double r = 1e8;
    draw_circle(320, 240 + r, r, 5); // its top passes through (320, 240)
    EXPECT_EQ(pixel_at(320, 240), 5);
    EXPECT_EQ(pixel_at(320, 239), 0);
    // Far from its centre, the arc is a flat line along row 240.
    EXPECT_EQ(pixel_at(0, 240), 5);
    EXPECT_EQ(pixel_at(639, 240), 5);
}

using FloodFill = FreshScreen;

TEST_F(FloodFill, StartingOnTheFillColourChangesNothing) {
    draw_box(10, 10, 50, 50, 4);
    fill_box(20, 20, 30, 30, 7);
    const auto before = frame_copy();
    // The start is on the left side of the box, which already has colour 4. The inside and its
    // block of 7 must stay as they were.
    flood_fill(10, 30, 4);
    EXPECT_TRUE(frame_copy() == before);
}

TEST_F(FloodFill, StartingOffTheScreenChangesNothing) {
    flood_fill(-1, 30, 4);
    flood_fill(30, 480, 4);
    flood_fill(std::nan(""), 30, 4);
    EXPECT_EQ(mismatches([](int, int) { return 0; }), "");
}

TEST_F(FloodFill, FillsTheWholeScreen) {
    flood_fill(319, 239, 9);
    EXPECT_EQ(mismatches([](int, int) { return 9; }), "");
}

// The fill colour is the only wall. The block of 5 and the pixel of 12 inside the box are painted
// over, while the same 12 outside it shows that nothing got through.
TEST_F(FloodFill, PaintsOverOtherColoursUpToTheFillColour) {
    draw_box(100, 100, 200, 150, 3);
    fill_box(120, 120, 130, 130, 5);
    set_pixel(150, 125, 12);
    set_pixel(250, 125, 12);
    flood_fill(110, 110, 3);
    EXPECT_EQ(mismatches([](int x, int y) {
                  if (x >= 100 && x <= 200 && y >= 100 && y <= 150) return 3;
                  return x == 250 && y == 125 ? 12 : 0;
              }),
              "");
}

TEST_F(FloodFill, StepsOnlyLeftRightUpAndDown) {
    // A diagonal wall of the fill colour is closed for a fill that takes no diagonal steps.
    draw_line(0, 100, 100, 0, 2);
    flood_fill(0, 0, 2);
    EXPECT_EQ(mismatches([](int x, int y) { return x + y <= 100 ? 2 : 0; }), "");
}

TEST_F(FloodFill, AWindingMazeIsFilledToTheEnd) {
    // Many turns of a serpentine corridor, to fill through spans that open back towards the start.
    for (int x = 10; x < 630; x += 4)
        draw_line(x, x % 8 == 2 ? 0 : 10, x, x % 8 == 2 ? 469 : 479, 1);
    // The wall at x = 10 is open only below row 469 and the one at x = 14 only above row 10, so
    // the way runs down and up in turn. The walls have the fill colour too, so a finished fill
    // leaves one colour everywhere.
    flood_fill(0, 0, 1);
    EXPECT_EQ(mismatches([](int, int) { return 1; }), "");
}

TEST_F(FloodFill, StopsAtTheViewEdges) {
    set_view(100, 100, 200, 200);
    // No outline is drawn here: the view itself has to hold the fill to its 101 by 101 pixels.
    flood_fill(150, 150, 7);
    reset_view();
    EXPECT_EQ(mismatches([](int x, int y) {
                  return x >= 100 && x <= 200 && y >= 100 && y <= 200 ? 7 : 0;
              }),
              "");
}

using Blocks = FreshScreen;

TEST_F(Blocks, CaptureTakesTheRectangleRowByRow) {
    set_pixel(10, 20, 1);
    set_pixel(12, 20, 2);
    set_pixel(10, 21, 3);
    set_pixel(12, 21, 4);
    // The same rectangle is captured from opposite corners and must come out alike, not mirrored.
    // Pixel (12,21) is in row 1, column 2, so it is stored at 1 x 3 + 2 = 5.
    for (const Sprite& sprite : {capture_block(10, 20, 12, 21), capture_block(12, 21, 10, 20)}) {
        EXPECT_EQ(sprite.w, 3);
        EXPECT_EQ(sprite.h, 2);
        EXPECT_EQ(sprite.pixels, (std::vector<std::uint8_t>{1, 0, 2, 3, 0, 4}));
    }
}

TEST_F(Blocks, StampOrsTheSpriteOntoTheScreen) {
    fill_box(10, 10, 23, 23, 1);
    fill_box(17, 17, 23, 23, 6);
    // Captured before the other box is drawn: a 14 by 14 block of 1 whose lower right quarter is
    // 6.
    const Sprite sprite = capture_block(10, 10, 23, 23);
    fill_box(100, 100, 113, 113, 12);
    // Bits are combined, not replaced: over 12, a 1 gives 13 and a 6 gives 14. The second stamp
    // lands on black and so shows the sprite's own colours.
    stamp_block(100, 100, sprite);
    stamp_block(300, 300, sprite);
    EXPECT_EQ(mismatches([](int x, int y) {
                  if (x >= 10 && x <= 23 && y >= 10 && y <= 23) return x >= 17 && y >= 17 ? 6 : 1;
                  if (x >= 100 && x <= 113 && y >= 100 && y <= 113)
                      return x >= 107 && y >= 107 ? 14 : 13;
                  if (x >= 300 && x <= 313 && y >= 300 && y <= 313)
                      return x >= 307 && y >= 307 ? 6 : 1;
                  return 0;
              }),
              "");
}

TEST_F(Blocks, PartsOffTheScreenAreClippedAway) {
    const Sprite sprite{4, 4, std::vector<std::uint8_t>(16, 5)};
    // Only the top left 2 by 2 pixels fit here, and only the bottom right 2 by 2 in the next call.
    stamp_block(638, 478, sprite);
    stamp_block(-2, -2, sprite);
    stamp_block(1e300, std::nan(""), sprite);
    // Four pixels make one full row of three. The fourth starts a row that is incomplete, and that
    // row is not drawn at all.
    stamp_block(50, 50, Sprite{3, 3, {7, 7, 7, 7}}); // rows beyond its pixels are left out
    stamp_block(60, 60, Sprite{-3, 2, {}});
    EXPECT_EQ(mismatches([](int x, int y) {
                  if ((x >= 638 && y >= 478) || (x <= 1 && y <= 1)) return 5;
                  if (y == 50 && x >= 50 && x <= 52) return 7;
                  return 0;
              }),
              "");
    // Captures are cut to the screen as well: columns 630 to 639 and rows 470 to 479 remain, and
    // the size says so. A rectangle wholly outside gives no pixels.
    const Sprite edge = capture_block(630, 470, 700, 500);
    EXPECT_EQ(edge.w, 10);
    EXPECT_EQ(edge.h, 10);
    EXPECT_EQ(edge.pixels.size(), 100u);
    EXPECT_EQ(capture_block(700, 10, 800, 20).pixels.size(), 0u);
}

using Turtle = FreshScreen;

// The light-blue cross of the playfield: a plus sign 16 pixels square with arms 4 pixels wide.
TEST_F(Turtle, DrawsTheCrossOutlineAndItsFillMakesAPlusSign) {
    const int x = 100;
    const int y = 50;
    // Setting a pixel places the graphics cursor where the turtle starts; in black on a black
    // screen it leaves no mark.
    set_pixel(x, y, 0);
    turtle_draw("br6c3r3d6r6d3l6d6l3u6l6u3r6u6");
    // The corners in the order the commands reach them: the blank move goes to (6,0), r3 to (9,0),
    // d6 to (9,6), and the last u6 returns to (6,0). Thirteen points make twelve lines.
    const int corners[][2] = {{6, 0},  {9, 0}, {9, 6}, {15, 6}, {15, 9}, {9, 9}, {9, 15},
                              {6, 15}, {6, 9}, {0, 9}, {0, 6},  {6, 6},  {6, 0}};
    const auto outline = frame_copy();
    set_screen_mode();
    for (int i = 0; i + 1 < 13; ++i)
        draw_line(x + corners[i][0], y + corners[i][1], x + corners[i + 1][0],
                  y + corners[i + 1][1], 3);
    EXPECT_TRUE(frame_copy() == outline);
    // The point (8,5) is inside the upright arm, between its sides at 6 and 9. The outline is
    // closed, so the fill reaches the other arms but not the background.
    flood_fill(x + 8, y + 5, 3);
    EXPECT_EQ(mismatches([&](int px, int py) {
                  const int a = px - x;
                  const int b = py - y;
                  const bool upright = a >= 6 && a <= 9 && b >= 0 && b <= 15;
                  const bool across = a >= 0 && a <= 15 && b >= 6 && b <= 9;
                  return upright || across ? 3 : 0;
              }),
              "");
}

TEST_F(Turtle, EndsWhereItsLastMoveEnded) {
    set_pixel(200, 200, 0);
    // Goes right to (210,200), down to (210,205), then back to (207,205) without drawing. The next
    // call carries on from there, and its move of length 0 lights that single pixel.
    turtle_draw("c2r10d5bl3");
    turtle_draw("c4u0");
    EXPECT_EQ(pixel_at(207, 205), 4);
    EXPECT_EQ(pixel_at(208, 205), 0);
    EXPECT_EQ(pixel_at(210, 205), 2);
}

struct TurtleCase {
    const char* commands;
    const char* same_as;
    friend std::ostream& operator<<(std::ostream& out, const TurtleCase& c) {
        return out << '"' << c.commands << "\" as \"" << c.same_as << '"';
    }
};

class TurtleCommands : public FreshScreen, public testing::WithParamInterface<TurtleCase> {};

TEST_P(TurtleCommands, ReadTheSameInEitherSpelling) {
    set_pixel(300, 300, 0);
    turtle_draw(GetParam().commands);
    const auto drawn = frame_copy();
    set_screen_mode();
    // The first drawing moved the cursor, so it is put back to give both spellings the same start.
    set_pixel(300, 300, 0);
    turtle_draw(GetParam().same_as);
    EXPECT_TRUE(frame_copy() == drawn) << GetParam().commands;
}

// Case and spaces do not matter, a move without a number is one pixel long, and unknown letters
// are skipped along with their numbers. Colour 21 draws as 21 - 16 = 5, and b holds for the next
// move only.
INSTANTIATE_TEST_SUITE_P(
    Spellings, TurtleCommands,
    testing::Values(TurtleCase{"C5R3D2", "c5r3d2"}, TurtleCase{" c 5 r 3  d 2 ", "c5r3d2"},
                    TurtleCase{"c5rrr", "c5r1r1r1"}, TurtleCase{"c5r3;x?d2", "c5r3d2"},
                    TurtleCase{"c21r3", "c5r3"}, TurtleCase{"c5b r4 r2", "c5br4r2"},
                    TurtleCase{"c5e4f2r3", "c5r3"}));

TEST_F(Turtle, MovesFarOffTheScreenAreClippedAndTheCursorHeld) {
    set_pixel(-10, 5, 0); // the graphics cursor may stand off the screen
    turtle_draw("c4r20");
    turtle_draw("br99999999999999999999 c6l99999999999999999999");
    // The leftward line covers row 5 and leaves the cursor held at column 0, which this downward
    // line makes visible. Had the cursor gone past the edge, nothing would be drawn here.
    turtle_draw("c4d99999999999999999999");
    EXPECT_EQ(mismatches([](int x, int y) {
                  if (x == 0 && y >= 5) return 4;
                  return y == 5 ? 6 : 0;
              }),
              "");
}

TEST_F(Turtle, BlankMoveDrawsNothing) {
    set_pixel(10, 10, 0);
    // The blank move goes from column 10 to 15, then r2 lights its start and two more pixels, 15
    // to 17.
    turtle_draw("c7br5r2");
    EXPECT_EQ(mismatches([](int x, int y) { return y == 10 && x >= 15 && x <= 17 ? 7 : 0; }), "");
}

} // namespace
