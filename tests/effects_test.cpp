/*
 * Checks what happens when the snake runs into something of a given colour: how the stop ends,
 * which tune sounds, and what changes in the game state, the run and the screen. The tests work on
 * shared globals (the game state, the frame, the random generator and the emulated clock), so the
 * fixture resets the state to a level 31 game before a test starts. Tests of random effects either
 * replay a fixed generator state or search for one whose draws give the wanted case. Expected
 * tunes pass through the music parser and are compared with the sounds recorded by the scripted
 * keys object.
 */
#include "field/field.h"
#include "game/state.h"
#include "game/tunes.h"
#include "machine/input.h"
#include "machine/machine.h"
#include "machine/music.h"
#include "machine/screen.h"
#include "machine/screen_state.h"
#include "machine/sound.h"
#include "play/effects.h"
#include "scripted_keys.h"
#include "text_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Notes = std::vector<std::pair<int, int>>; // frequency and length of each queue entry

// Parsing starts from fresh settings, so the result depends on the tune's text alone; an empty
// tune stands for silence in the colour table.
Notes notes_of(std::string_view tune) {
    MusicSettings settings;
    Notes notes;
    for (const MusicStep& step : parse_music(tune, settings).steps)
        notes.emplace_back(step.frequency, step.units);
    return notes;
}

Notes heard(const ScriptedKeys& keys) {
    Notes notes;
    for (const SoundEntry& entry : keys.sounds) notes.emplace_back(entry.frequency, entry.units);
    return notes;
}

int colour_count(int colour) {
    int count = 0;
    for (int i = 0; i < screen_width * screen_height; ++i) count += frame_pixels()[i] == colour;
    return count;
}

int colour_count_in_row(int y, int colour) {
    int count = 0;
    for (int x = 0; x < screen_width; ++x) count += get_pixel(x, y) == colour;
    return count;
}

// The first generator state from which the draws that `wanted` makes give what it looks for.
template <typename Wanted>
std::uint32_t generator_state_where(Wanted wanted) {
    // The search has no upper bound, so a condition that no state meets would never return. Each
    // try uses up draws and leaves the generator past them, so a caller must restore the returned
    // state before running the code under test.
    for (std::uint32_t s = 1;; ++s) {
        restore_random_state(s);
        if (wanted()) return s;
    }
}

// Lets emulated time run on to a millisecond before the clock's next tick, so that whatever
// takes longer is seen to take time.
void run_to_just_before_a_tick() {
    constexpr std::int64_t tick_ns = 54'925'000;
    // Steps of 0.1 ms until the reading changes leave the clock at most 0.1 ms past a tick.
    const float now = clock_reading();
    while (clock_reading() == now) charge(100'000);
    // Goes on by 53.925 ms of the 54.925 ms tick, which leaves between 0.9 and 1 ms to the next
    // one.
    charge(tick_ns - 1'000'000);
}

// Level 31, where every kind of object is drawn: a ring of 1860 slots.
void set_up_level_31() {
    play_music("mf"); // nothing left sounding from an earlier test
    // The reset has to come before the assignments below, which it would otherwise wipe out.
    state = GameState{};
    set_screen_mode();
    state.current_player = 1;
    player().level = 31;
    state.box_size = 16;
    state.tail_length = 1860;
    state.tail_end = 1;
    state.slowdown_step = 70;
}

// A level's run as the level loop starts it.
LevelRun starting_run() {
    LevelRun run;
    run.step_delay = 1;
    return run;
}

// No field is built here, so a test that needs one calls build_field itself.
class ObjectEffect : public testing::Test {
  protected:
    void SetUp() override { set_up_level_31(); }
    LevelRun run = starting_run();
};

struct ColourCase {
    int colour;
    EffectEnd end;
    std::string_view tune; // empty: none
};

TEST(ObjectEffects, EachColourEndsItsStopAndPlaysItsTuneOnlyWithSoundOn) {
    const ColourCase cases[] = {
        {cross_colour, EffectEnd::waits, cross_tune},
        {purple_colour, EffectEnd::moves_on, purple_tune},
        {brown_colour, EffectEnd::moves_on, brown_tune},
        {grey_colour, EffectEnd::loses, grey_tune},
        {blue_colour, EffectEnd::waits, blue_tune},
        {green_colour, EffectEnd::waits, green_tune},
        {orange_colour, EffectEnd::waits, orange_tune},
        {red_colour, EffectEnd::waits, {}},
        {border_colour, EffectEnd::waits, {}},
        {snake_colour, EffectEnd::waits, {}},
        {4, EffectEnd::waits, {}},
        {7, EffectEnd::waits, {}},
    };
    for (const ColourCase& c : cases)
        for (int sound_on : {1, 0}) {
            // An effect changes the state and the screen, so every case starts afresh. The reset
            // also comes before sound_on is set, which it would overwrite, and before the keys
            // object that records the sounds.
            set_up_level_31();
            build_field();
            state.sound_on = sound_on;
            LevelRun run = starting_run();
            ScriptedKeys keys({});
            EXPECT_EQ(object_effect(c.colour, run), c.end) << c.colour;
            EXPECT_EQ(heard(keys), sound_on == 1 ? notes_of(c.tune) : Notes{})
                << "colour " << c.colour << ", sound " << sound_on;
        }
}

// The delay starts at 1 and grows by the slowdown step of 70 at each cross: 1 + 70 = 71, then 71 +
// 70 = 141.
TEST_F(ObjectEffect, EachLightBlueCrossSlowsTheSnakeAgain) {
    object_effect(cross_colour, run);
    EXPECT_EQ(double(run.step_delay), 71);
    object_effect(cross_colour, run);
    EXPECT_EQ(double(run.step_delay), 141);
}

TEST_F(ObjectEffect, APurpleJumpLandsOnABlackPixelInTheFieldWithoutDrawingIt) {
    for (std::uint32_t seed : {1u, 99u, 12345u, 0xABCDEFu, 0xFFFFFEu}) {
        build_field();
        const auto before = std::vector<std::uint8_t>(
            frame_pixels(), frame_pixels() + screen_width * screen_height);
        // Restored after the field is built, so that the seed alone decides the jump's draws.
        restore_random_state(seed);
        EXPECT_EQ(object_effect(purple_colour, run), EffectEnd::moves_on);
        EXPECT_EQ(get_pixel(state.snake_x, state.snake_y), free_colour) << seed;
        EXPECT_GE(double(state.snake_x), 4);
        EXPECT_LE(double(state.snake_x), 633);
        EXPECT_GE(double(state.snake_y), 4);
        EXPECT_LE(double(state.snake_y), 383);
        // One step is 0 and the other 1 or -1: the snake never leaves diagonally or standing
        // still.
        EXPECT_EQ(std::abs(state.step_x) + std::abs(state.step_y), 1) << seed;
        // An unchanged frame also proves that the pixel found black above was black before the
        // jump.
        EXPECT_TRUE(std::equal(before.begin(), before.end(), frame_pixels())) << seed;
    }
}

TEST_F(ObjectEffect, TheJumpSearchesUntilItMeetsBlack) {
    // Only a square of 20 by 20 pixels is left black, so nearly every place drawn has to be
    // rejected and drawn again.
    fill_box(0, 0, 639, 479, red_colour);
    fill_box(300, 200, 319, 219, free_colour);
    random_jump();
    EXPECT_GE(double(state.snake_x), 300);
    EXPECT_LE(double(state.snake_x), 319);
    EXPECT_GE(double(state.snake_y), 200);
    EXPECT_LE(double(state.snake_y), 219);
}

struct DirectionCase {
    double above, below; // r = random_unit * 100 strictly between these
    int step_x, step_y;
};

// On a black screen the first place drawn is taken, so the third draw chooses the direction.
TEST_F(ObjectEffect, TheJumpDirectionFollowsItsRangesAndTheGapsGoLeft) {
    // Down is below 24, up from 25 to 49 and right from 50 to 74; whatever falls between or above
    // goes left, so r = 24.5 gives (-1, 0). The lower bound of -1 lets r = 0 count as down.
    const DirectionCase cases[] = {
        {-1, 24, 0, 1},  {24, 25, -1, 0}, {25, 49, 0, -1},
        {49, 50, -1, 0}, {50, 74, 1, 0},  {74, 100, -1, 0},
    };
    for (const DirectionCase& c : cases) {
        const std::uint32_t s = generator_state_where([&] {
            // The first two draws are the place's coordinates and are thrown away here.
            random_unit();
            random_unit();
            const double r = random_unit() * 100.0;
            return r > c.above && r < c.below;
        });
        restore_random_state(s);
        random_jump();
        EXPECT_EQ(double(state.step_x), c.step_x) << c.above << " < r < " << c.below;
        EXPECT_EQ(double(state.step_y), c.step_y) << c.above << " < r < " << c.below;
    }
}

TEST_F(ObjectEffect, ABrownRedrawBuildsANewFieldAndDoesNotChargeItsTime) {
    build_field();
    state.blue_bonuses_left = 0;
    state.time_limit = 77;
    state.turn_count = 9;
    run.step_delay = 211;
    state.level_start = 1000;
    state.snake_x = 100;
    state.snake_y = 100;
    // Filled with a value other than 0, so that the zeros checked below can only come from the
    // redraw.
    for (int slot = 1; slot <= 1860; ++slot) state.tail_x[slot] = state.tail_y[slot] = 50;
    set_pixel(0, 200, 7);  // left of the cleared rectangle
    set_pixel(10, 397, 7); // below it, in the status rows
    set_text_pos(28, 1);
    print_text("Player: 1");
    // Without this the redraw could fall between two ticks, and its measured time would be 0.
    run_to_just_before_a_tick();

    EXPECT_EQ(object_effect(brown_colour, run), EffectEnd::moves_on);

    EXPECT_EQ(double(state.blue_bonuses_left), 6) << "the new field's blue boxes";
    EXPECT_EQ(double(state.snake_x), 320);
    EXPECT_EQ(double(state.snake_y), 394);
    EXPECT_EQ(double(state.step_y), -1);
    EXPECT_EQ(double(state.tail_head), 0);
    EXPECT_EQ(double(state.tail_end), 1);
    for (int slot = 1; slot <= 1860; ++slot)
        ASSERT_EQ(double(state.tail_x[slot]) + state.tail_y[slot], 0) << slot;
    EXPECT_EQ(get_pixel(0, 200), 7);
    EXPECT_EQ(get_pixel(10, 397), 7);
    EXPECT_EQ(text_row(28).substr(0, 9), "Player: 1");
    EXPECT_GT(double(state.redraw_time), 0);
    // The level's start moves on by the time the redraw took, so the player loses none of the
    // limit. The sum is rounded to Single, as the stored value is.
    EXPECT_EQ(double(state.level_start), double(Single(1000 + state.redraw_time)));
    EXPECT_EQ(double(state.time_limit), 77);
    EXPECT_EQ(double(state.turn_count), 9);
    EXPECT_EQ(double(run.step_delay), 211);
}

TEST_F(ObjectEffect, ABrownRedrawAtLevelOneKeepsTheBlueBonusesLeft) {
    // At level 31 the same redraw sets the count to 6, as the test above shows.
    player().level = 1;
    state.blue_bonuses_left = 3;
    object_effect(brown_colour, run);
    EXPECT_EQ(double(state.blue_bonuses_left), 3) << "levels 1 to 4 draw no blue box";
}

TEST_F(ObjectEffect, AGreyBoxLosesTheLevelWithDeathBox) {
    EXPECT_EQ(object_effect(grey_colour, run), EffectEnd::loses);
    EXPECT_EQ(text_row(27).substr(26, 9), "DEATH BOX");
    // The text starts at column 27, offset 26 in the row; column 32 is the space between the words
    // and has no lit pixels to take a colour from.
    for (int column : {27, 28, 29, 30, 31, 33, 34, 35})
        EXPECT_EQ(cell_colour(27, column), 12) << column;
    EXPECT_EQ(current_text_color(), 14);
}

TEST_F(ObjectEffect, BlueBoxesAddTenSecondsWhileTheyLastThenStopSilently) {
    state.sound_on = 1;
    state.blue_bonuses_left = 2;
    state.time_limit = 50;
    ScriptedKeys keys({});
    // Two bonuses take the limit from 50 to 60 and then to 70; the third box, below, finds none
    // left and changes nothing.
    for (int limit : {60, 70}) {
        EXPECT_EQ(object_effect(blue_colour, run), EffectEnd::waits);
        EXPECT_EQ(double(state.time_limit), limit);
        EXPECT_EQ(text_row(26).substr(13, 4), " " + std::to_string(limit) + " ");
    }
    EXPECT_EQ(double(state.blue_bonuses_left), 0);
    const std::size_t sounded = keys.sounds.size();
    EXPECT_EQ(object_effect(blue_colour, run), EffectEnd::waits);
    EXPECT_EQ(double(state.time_limit), 70);
    EXPECT_EQ(double(state.blue_bonuses_left), 0);
    EXPECT_EQ(keys.sounds.size(), sounded) << "no tune once the blue bonuses are spent";
}

TEST_F(ObjectEffect, AGreenBoxScattersFiveMoreAndKeepsTheRowUnderTheWindowOpen) {
    state.window_left = 280;
    state.window_right = 360;
    // The line reaches ten pixels past the window on both sides, to show that only columns 280 to
    // 360 are cleared again.
    draw_line(270, 2, 370, 2, green_colour); // as if earlier boxes had covered the row
    restore_random_state(4242);
    EXPECT_EQ(object_effect(green_colour, run), EffectEnd::waits);

    EXPECT_EQ(double(state.box_count), 5);
    EXPECT_EQ(double(state.box_colour), green_colour);
    // Must be read before the generator is restored for the count: replaying 20 draws from the
    // same seed has to end in the same state.
    const std::uint32_t after = random_state();
    restore_random_state(4242);
    for (int draw = 0; draw < 5 * 4; ++draw) random_unit();
    EXPECT_EQ(after, random_state()) << "five boxes of four draws each";
    // Row 2 is left out, as the line drawn there beforehand would pass for a new box.
    EXPECT_GT(colour_count(green_colour) - colour_count_in_row(2, green_colour), 0);
    for (int x = 280; x <= 360; ++x) ASSERT_EQ(get_pixel(x, 2), free_colour) << x;
    EXPECT_EQ(get_pixel(279, 2), green_colour);
    EXPECT_EQ(get_pixel(361, 2), green_colour);
}

struct CutCase {
    double tail_length, tail_end, cut, new_end;
};

TEST_F(ObjectEffect, AnOrangeShapeMovesTheErasePointerOnByTheCutAroundTheRing) {
    // Slots run from 1 to the tail length, so the length is taken off only when the sum exceeds
    // it: 1560 + 300 = 1860 stays, while 1561 + 300 = 1861 becomes 1.
    const CutCase cases[] = {
        {1860, 1800, 300, 240},                          // 2100 is past the ring's end: 300 - 60
        {1860, 100, 300, 400},  {1860, 1560, 300, 1860}, // exactly at the end: no wrap
        {1860, 1561, 300, 1},   {2290, 2290, 100, 100},  {2290, 5, 499, 504},
    };
    for (const CutCase& c : cases) {
        // Repeats the cut's own formula, whole numbers from 100 to 499, to find a state whose
        // first draw gives the wanted cut.
        const std::uint32_t s =
            generator_state_where([&] { return std::floor(random_unit() * 400) + 100 == c.cut; });
        restore_random_state(s);
        state.tail_length = c.tail_length;
        state.tail_end = c.tail_end;
        EXPECT_EQ(object_effect(orange_colour, run), EffectEnd::waits);
        EXPECT_EQ(double(state.tail_end), c.new_end)
            << c.tail_length << " slots, end " << c.tail_end << ", cut " << c.cut;
    }
}

} // namespace
