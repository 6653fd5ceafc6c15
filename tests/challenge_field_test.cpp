// Every challenge stage's field against one drawn apart from the game from the same generator
// state. The orange shapes of stages 16 and 17 reseed the generator from the clock, so there the
// shapes and the border dots drawn after them are only allowed for, not placed.
#include "challenge_helpers.h"
#include "generator.h"
#include "machine/machine.h"
#include "stages/challenge_stage.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr std::uint32_t seed = 0x5A17C3;
constexpr int field_height = 396;

// The field as the test draws it, one byte a pixel. Writes outside the field are dropped, but at()
// does not check its coordinates, so whatever is read, a stamp's target included, must lie wholly
// inside.
class Picture {
  public:
    Picture() : pixels_(screen_width * field_height, 0) {}
    int at(int x, int y) const { return pixels_[y * screen_width + x]; }
    // Both corners belong to the box, so equal coordinates draw a single pixel or a one-pixel
    // line.
    void fill(int x1, int y1, int x2, int y2, int colour) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) set(x, y, colour);
    }
    void outline(int x1, int y1, int x2, int y2, int colour) {
        fill(x1, y1, x2, y1, colour);
        fill(x1, y2, x2, y2, colour);
        fill(x1, y1, x1, y2, colour);
        fill(x2, y1, x2, y2, colour);
    }
    // The 14-pixel block at (10,10) ORed on with its top left corner at (x, y).
    void stamp_block(int x, int y, const Picture& from) {
        for (int dy = 0; dy < 14; ++dy)
            for (int dx = 0; dx < 14; ++dx)
                set(x + dx, y + dy, at(x + dx, y + dy) | from.at(10 + dx, 10 + dy));
    }

  private:
    void set(int x, int y, int colour) {
        if (x >= 0 && x < screen_width && y >= 0 && y < field_height)
            pixels_[y * screen_width + x] = std::uint8_t(colour);
    }
    std::vector<std::uint8_t> pixels_;
};

// Four numbers are drawn for each box, in the order x, y, width, height. Each has its own
// statement because C++ leaves the order of calls within one argument list open, and a swapped
// pair would shift every later object.
void boxes(Picture& p, Generator& g, int count, int size, int colour) {
    for (int box = 0; box < count; ++box) {
        const int x = 2 + g.below(638 - size);
        const int y = 2 + g.below(393 - size);
        const int w = g.below(size);
        const int h = g.below(size);
        p.fill(x, y, x + w, y + h, colour);
    }
}

void red_lines(Picture& p, Generator& g) {
    for (int pair = 0; pair < 40; ++pair) {
        // One length serves both lines of the pair, so a pair takes five draws and not six.
        const int length = g.below(40);
        int x = 3 + g.below(598);
        int y = 3 + g.below(380);
        p.fill(x, y, x + length, y, red_colour);
        x = 3 + g.below(635);
        y = 3 + g.below(345);
        p.fill(x, y, x, y + length, red_colour);
    }
}

void four_coloured_blocks(Picture& p, Generator& g) {
    p.fill(10, 10, 16, 16, 1);
    p.fill(10, 17, 16, 23, 3);
    p.fill(17, 10, 23, 16, 13);
    p.fill(17, 17, 23, 23, 5);
    // The block is copied before the first stamp. Stamping from p itself would pass on whatever an
    // earlier stamp had ORed over the block at (10,10).
    const Picture block = p;
    for (int stamp = 0; stamp < 281; ++stamp) {
        const int x = 3 + g.below(623);
        const int y = 4 + g.below(375);
        p.stamp_block(x, y, block);
    }
}

// The objects of the stage; false when orange shapes reseeded the generator.
bool stage_objects(int stage, Picture& p, Generator& g) {
    switch (stage) {
    case green_invasion:
        boxes(p, g, 281, 18, green_colour);
        return true;
    case end_up_anywhere:
        red_lines(p, g);
        boxes(p, g, 281, 16, purple_colour);
        return true;
    case multi_function_boxes:
        four_coloured_blocks(p, g);
        return true;
    case tail_hackers:
        boxes(p, g, 100, 18, red_colour);
        return false;
    case chameleon:
        boxes(p, g, 260, 20, red_colour);
        // The crosses are not drawn, but their two draws each must still be taken from the
        // generator, or the green and purple boxes that follow would land elsewhere.
        for (int cross = 0; cross < 10; ++cross) g.below(618), g.below(373);
        boxes(p, g, 20, 20, green_colour);
        boxes(p, g, 20, 20, purple_colour);
        return false;
    default:
        boxes(p, g, 281, 16, red_colour);
        return true;
    }
}

Picture expected_field(int stage) {
    Picture p;
    Generator g{seed};
    const bool dots_known = stage_objects(stage, p, g);
    // The order from here on matters: the start area is cleared of objects first, then come the
    // borders, the window and last the launch bar, each covering what lies beneath it.
    p.fill(280, 368, 360, 394, free_colour);
    p.outline(1, 1, 639, 395, border_colour);
    p.outline(2, 2, 638, 394, free_colour);
    p.outline(3, 3, 637, 393, free_colour);
    if (dots_known) {
        // Drawn left, right, top, bottom, as the game does; each dot sits in the lane just inside
        // the border.
        const int left = g.below(394), right = g.below(394);
        const int top = g.below(639), bottom = g.below(639);
        p.fill(2, left, 2, left, border_colour);
        p.fill(638, right, 638, right, border_colour);
        p.fill(top, 2, top, 2, border_colour);
        p.fill(bottom, 394, bottom, 394, border_colour);
    }
    const int level = stage == chameleon ? 90 : (stage - 8) * 10;
    // The window narrows with the level until both limits hold. Level 10 gives columns 275 to 365;
    // at level 40 the sums 305 and 335 give way to 298 and 342, which then stay.
    const int left = std::min(level + 265, 298), right = std::max(375 - level, 342);
    // The grey border has to come before the window, which is cut into its top row.
    if (stage == death_all_around) p.outline(1, 1, 639, 395, grey_colour);
    p.fill(left, 1, right, 1, window_colour);
    p.fill(left, 2, right, 2, free_colour);
    p.fill(266, 370, 374, 373, red_colour);
    return p;
}

bool on_lane(int x, int y) {
    return x == 2 || x == 638 || y == 2 || y == 394;
}

// The fixture is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ChallengeField : public ChallengeStage, public testing::WithParamInterface<int> {};

TEST_P(ChallengeField, IsTheFieldDrawnApartFromTheSameGeneratorState) {
    const int stage = GetParam();
    set_up(stage);
    // This must follow set_up, which seeds the generator with a number of its own.
    restore_random_state(seed);
    std::vector<std::uint8_t> seen;
    // The frame is copied while the snake rests, 100 ms before wall_in paints red pixels round the
    // head. The remaining keys only bring the stage to its end.
    ScriptedKeys keys(concat(
        {{rest, "", [&] { seen.assign(frame_pixels(), frame_pixels() + screen_width * 396); }}},
        concat(trapped_at(rest + 100 * ms), answers_after_loss(rest + 600 * ms, "y"))));
    run_challenge_stage();

    const bool shapes = stage == tail_hackers || stage == chameleon;
    const Picture expected = expected_field(stage);
    int differences = 0, shape_corners = 0;
    for (int y = 0; y < field_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            const int actual = seen[y * screen_width + x];
            const int want = expected.at(x, y);
            if (actual == want) continue;
            // The snake's climb from the start to the launch bar, and the ring's unused slot.
            if (actual == snake_colour && ((x == 320 && y >= 374) || (x == 0 && y == 0))) continue;
            // Orange and cross pixels are accepted anywhere, border-coloured ones only in the
            // lanes where the dots can fall.
            if (shapes && (actual == orange_colour || actual == cross_colour ||
                           (actual == border_colour && on_lane(x, y))))
                continue;
            // Each shape and cross starts with one black pixel at its cut-away corner.
            if (shapes && actual == free_colour && ++shape_corners <= 60) continue;
            ++differences;
        }
    EXPECT_EQ(differences, 0);
}

// GoogleTest wants unique names of letters and digits. The table is indexed by stage number, so
// its order must follow the stages.
std::string stage_name(const testing::TestParamInfo<int>& info) {
    const char* names[] = {"InvasionOfTheGreenBoxes",
                           "DarkLand",
                           "TheInfiniteTail",
                           "BackwardsLand",
                           "DeathIsAllAround",
                           "YouCouldEndUpAnywhere",
                           "AttackOfTheMultiFunctionBoxes",
                           "APlethoraOfTailHackers",
                           "TheChameleon"};
    return names[info.param - green_invasion];
}

// Range leaves out its end, so the stages run from 9 to 17.
INSTANTIATE_TEST_SUITE_P(Stages, ChallengeField, testing::Range(9, 18), stage_name);

} // namespace
