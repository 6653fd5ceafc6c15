/*
 * Checks what build_field and draw_frame leave in the pixels, the state and the palette.
 * set_up_player comes before each drawing, since it clears the state and then gives it a player
 * and a level; at reads the pixels back. Where the exact picture or the number of draws matters,
 * the game's generator and a separate Generator start from the same value and must end at the same
 * one. The other tests look at colours, clear areas and positions instead.
 */
#include "field/field.h"
#include "game/state.h"
#include "generator.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine/screen_state.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The reset wipes the whole state, so the player, level and box size are set after it.
void set_up_player(double level, double box_size = 16) {
    set_screen_mode();
    state = GameState{};
    state.current_player = 1;
    state.PlayerTable[1].level = level;
    state.box_size = box_size;
}

// Rows lie one after another, so (3, 2) is at 2 * screen_width + 3. Nothing checks the range: a
// caller keeps x and y on the screen.
int at(int x, int y) {
    return frame_pixels()[y * screen_width + x];
}

TEST(BuildField, LevelOneIsTheSameFieldAsOneDrawnApartFromTheSameGeneratorState) {
    set_up_player(1);
    restore_random_state(0x3A5C1F);
    build_field();

    std::vector<std::uint8_t> expected(screen_width * screen_height, 0);
    auto fill = [&](int x1, int y1, int x2, int y2, int colour) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) expected[y * screen_width + x] = std::uint8_t(colour);
    };
    auto outline = [&](int x1, int y1, int x2, int y2, int colour) {
        fill(x1, y1, x2, y1, colour);
        fill(x1, y2, x2, y2, colour);
        fill(x1, y1, x1, y2, colour);
        fill(x2, y1, x2, y2, colour);
    };
    Generator g{0x3A5C1F};
    for (int box = 0; box < 299; ++box) {
        // Each draw has its own statement because their order decides which value goes where. x is
        // at most 2 + 621 and w at most 15, so a box ends by column 638; y + h ends by row 393.
        const int x = 2 + int(g.next() * 622);
        const int y = 2 + int(g.next() * 377);
        const int w = int(g.next() * 16);
        const int h = int(g.next() * 16);
        fill(x, y, x + w, y + h, 1);
    }
    // The order decides what survives: the start area and the two inner rings are cleared once the
    // boxes are in, and the dots follow the rings, which would wipe them.
    fill(280, 368, 360, 394, 0);
    outline(1, 1, 639, 395, 12);
    outline(2, 2, 638, 394, 0);
    outline(3, 3, 637, 393, 0);
    const int left_dot = int(g.next() * 394), right_dot = int(g.next() * 394);
    const int top_dot = int(g.next() * 639), bottom_dot = int(g.next() * 639);
    fill(2, left_dot, 2, left_dot, 12);
    fill(638, right_dot, 638, right_dot, 12);
    fill(top_dot, 2, top_dot, 2, 12);
    fill(bottom_dot, 394, bottom_dot, 394, 12);
    fill(266, 1, 374, 1, 2);
    // Blanking row 2 after the dots removes a top dot that fell in columns 266 to 374.
    fill(266, 2, 374, 2, 0);
    fill(266, 370, 374, 373, 1);

    int differences = 0;
    for (int i = 0; i < screen_width * screen_height; ++i)
        differences += frame_pixels()[i] != expected[i];
    EXPECT_EQ(differences, 0);
    // Equal pixels could hide an extra draw, but equal end states cannot: both sides made 299 * 4
    // + 4 = 1200 draws.
    EXPECT_EQ(random_state(), g.s);
    EXPECT_EQ(current_palette()[2].red, 63);
}

struct Counts {
    int level;
    int boxes; // red, green, blue, grey and purple together
    int crosses;
    int circles;
    // Compared only above level 4, so the zeros given for levels 1 to 3 are not used.
    int blue;
};

void PrintTo(const Counts& c, std::ostream* out) {
    *out << "level " << c.level;
}

class FieldCounts : public testing::TestWithParam<Counts> {};

// Each box takes four draws, each cross and circle two, and the frame four for its dots; so the
// generator tells how many of each were drawn.
TEST_P(FieldCounts, DrawTheObjectsOfTheirLevel) {
    const Counts c = GetParam();
    set_up_player(c.level);
    // A marker that no row of the table expects, so a build that wrote the field at a low level
    // would show.
    state.blue_bonuses_left = 77;
    restore_random_state(12345);
    build_field();
    Generator g{12345};
    // For level 28 this is 299 * 4 + (3 + 1) * 2 + 4 = 1208 steps. The generator passes through
    // all 16,777,216 states before one repeats, so a slightly different count ends elsewhere.
    for (int i = 0; i < c.boxes * 4 + (c.crosses + c.circles) * 2 + 4; ++i) g.next();
    EXPECT_EQ(random_state(), g.s);
    EXPECT_EQ(state.blue_bonuses_left, c.level > 4 ? c.blue : 77)
        << "levels 1 to 4 leave it as it was";
}

INSTANTIATE_TEST_SUITE_P(Levels, FieldCounts,
                         testing::Values(Counts{1, 299, 0, 0, 0}, Counts{2, 298, 0, 0, 0},
                                         Counts{3, 298, 0, 0, 0}, Counts{5, 298, 0, 0, 1},
                                         Counts{15, 297, 0, 0, 4}, Counts{20, 298, 0, 0, 6},
                                         Counts{24, 299, 1, 0, 6}, Counts{28, 299, 3, 1, 6}),
                         [](const testing::TestParamInfo<Counts>& info) {
                             // Test names must be unique within the suite, so no level may be
                             // listed twice.
                             return "Level" + std::to_string(info.param.level);
                         });

TEST(BuildField, ObjectsOfEachColourAppearFromTheirLevel) {
    auto colours_on_field = [] {
        std::array<int, 16> count{};
        for (int y = 0; y < 396; ++y)
            for (int x = 0; x < screen_width; ++x) ++count[at(x, y)];
        return count;
    };
    set_up_player(3);
    build_field();
    EXPECT_GT(colours_on_field()[green_colour], 0);
    set_up_player(2);
    build_field();
    EXPECT_EQ(colours_on_field()[green_colour], 0);
    set_up_player(40);
    build_field();
    const auto count = colours_on_field();
    for (int colour : {red_colour, green_colour, blue_colour, grey_colour, purple_colour,
                       cross_colour, brown_colour, orange_colour})
        EXPECT_GT(count[colour], 0) << colour;
    EXPECT_EQ(current_palette()[orange_colour].green, 40);
}

TEST(BuildField, LeavesTheLaneAndTheStartAreaClearAndTheSnakeAtItsStart) {
    for (int level : {1, 17, 40, 70}) {
        set_up_player(level);
        build_field();
        int dots = 0;
        // The rows include the corners and the columns run from 4 to 392, so no pixel is counted
        // twice.
        for (int x = 2; x <= 638; ++x)
            for (int y : {2, 3, 393, 394}) dots += at(x, y) == border_colour;
        for (int y = 4; y <= 392; ++y)
            for (int x : {2, 3, 637, 638}) dots += at(x, y) == border_colour;
        int others = 0;
        for (int x = 2; x <= 638; ++x)
            for (int y : {2, 3, 393, 394}) others += at(x, y) != 0 && at(x, y) != border_colour;
        for (int y = 4; y <= 392; ++y)
            for (int x : {2, 3, 637, 638}) others += at(x, y) != 0 && at(x, y) != border_colour;
        // Four is the most, not the exact number: dots may share a pixel, or one may vanish under
        // the window.
        EXPECT_LE(dots, 4) << level;
        EXPECT_EQ(others, 0) << level;
        for (int y = 368; y <= 394; ++y)
            for (int x = 280; x <= 360; ++x) {
                const bool bar = y >= 370 && y <= 373;
                if (y == 394 && at(x, y) == border_colour) continue; // the bottom dot may fall here
                EXPECT_EQ(at(x, y), bar ? red_colour : 0) << x << "," << y;
            }
        EXPECT_EQ(state.snake_x, 320);
        EXPECT_EQ(state.snake_y, 394);
        EXPECT_EQ(state.step_y, -1);
        EXPECT_EQ(state.tail_head, 1);
        EXPECT_EQ(state.tail_end, 0);
        EXPECT_EQ(state.tail_x[1], 320);
    }
}

TEST(DrawFrame, TheWindowNarrowsByTwoPixelsALevel) {
    // The edges are 265 + level and 375 - level up to level 33, where 298 and 342 leave 45
    // columns; level 90 shows that the narrowing has stopped there.
    const std::array<int, 3> cases[] = {{1, 266, 374},  {2, 267, 373},  {10, 275, 365},
                                        {32, 297, 343}, {33, 298, 342}, {90, 298, 342}};
    for (auto [level, left, right] : cases) {
        set_up_player(level);
        draw_frame();
        EXPECT_EQ(state.window_left, left);
        EXPECT_EQ(state.window_right, right);
        EXPECT_EQ(at(left, 1), window_colour);
        EXPECT_EQ(at(right, 1), window_colour);
        EXPECT_EQ(at(left - 1, 1), border_colour);
        EXPECT_EQ(at(right + 1, 1), border_colour);
    }
}

} // namespace
