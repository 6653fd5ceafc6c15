// The level loop and its collision stop, in this process: once the snake rests under the launch
// bar the test changes what stands round its head and presses keys.
#include "field/field.h"
#include "game/state.h"
#include "level_setup.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine/screen_state.h"
#include "play/level.h"
#include "scripted_keys.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t rest = 4 * seconds;

// Walls the head in on the left and the right; the bar is above it, its own tail below.
void wall_in() {
    set_pixel(319, 374, red_colour);
    set_pixel(321, 374, red_colour);
}

TEST(CollisionStop, FourDifferentRefusedDirectionsTrapTheSnake) {
    set_up_one_player(1);
    double lives_with_three = 0;
    ScriptedKeys keys({{rest, "", wall_in},
                       {rest + 100 * ms, extended_key(scan_up)},
                       {rest + 200 * ms, extended_key(scan_up)},
                       {rest + 300 * ms, extended_key(scan_keypad_centre)},
                       {rest + 400 * ms, extended_key(scan_left)},
                       {rest + 500 * ms, "", [&] { lives_with_three = player().lives; }},
                       {rest + 600 * ms, extended_key(scan_right)},
                       {rest + 5 * seconds, "x"}});
    play_level();
    EXPECT_EQ(lives_with_three, 10) << "a repeated refusal does not count twice";
    EXPECT_EQ(player().lives, 9);
    EXPECT_EQ(player().losses, 1);
    int beeps = 0;
    for (const SoundEntry& sound : keys.sounds) beeps += sound.frequency == 1500;
    EXPECT_EQ(beeps, 5);
}

TEST(CollisionStop, TheObjectActsAgainAtEveryEntryAndATurnClearsTheRefusals) {
    set_up_one_player(1);
    Single refusals_before_turn = 0;
    ScriptedKeys keys(
        {{rest, "", [] { set_pixel(320, 373, cross_colour); }},
         {rest + 100 * ms, "z"},
         {rest + 200 * ms, extended_key(scan_up)},
         {rest + 300 * ms, "", [&] { refusals_before_turn = state.blocked_up; }},
         {rest + 400 * ms, extended_key(scan_left)},
         {rest + 500 * ms, "", [] { state.sound_on = 0; }},
         {rest + 600 * ms, "", [] { set_pixel(state.snake_x - 1, state.snake_y, grey_colour); }},
         {rest + 2 * seconds, "z"},
         {rest + 8 * seconds, "x"}});
    play_level();
    EXPECT_EQ(refusals_before_turn, 1);
    // The cross's tune has eight A's of octave 3: it played at the key "z" and at the refused Up.
    int high_a = 0;
    for (const SoundEntry& sound : keys.sounds) high_a += sound.frequency == 880;
    EXPECT_EQ(high_a, 2 * 8);
    EXPECT_EQ(state.blocked_up, 0);
    EXPECT_EQ(player().lives, 9) << "the grey box put in its way at the next stop loses the level";
}

} // namespace

namespace {

// Read from the frame buffer itself: an action of the test must not charge emulated time.
int field_pixels_of(int colour, int from_y = 0) {
    int count = 0;
    for (int y = from_y; y < 396; ++y)
        for (int x = 0; x < screen_width; ++x)
            count += frame_pixels()[y * screen_width + x] == colour;
    return count;
}

// Keys that end a level at a stop: concede, then a key for the next turn.
void add_ending(std::vector<Press>& presses, std::int64_t at) {
    presses.push_back({at, "c"});
    presses.push_back({at + 6 * seconds, "x"});
}

TEST(LevelLoop, AtLevelOneTheVisibleSnakeIsFiftyNinePixelsOnceItHasMadeThatManySteps) {
    set_up_one_player(1);
    int shown = 0;
    std::vector<Press> presses = {
        {rest, "", [] { fill_box(100, 374, 319, 374, free_colour); }},
        {rest + 10 * ms, extended_key(scan_left)},
        {rest + 60 * ms, "", [&] { shown = field_pixels_of(snake_colour); }}};
    add_ending(presses, rest + 1 * seconds);
    ScriptedKeys keys(presses);
    play_level();
    EXPECT_EQ(shown, 59);
}

TEST(LevelLoop, ABonusBoxLightsAtTheFirstStopAndGoesDarkAtTheNext) {
    // Levels above 32 have a bonus box one time in seven or so: look for a start time with one.
    bool found = false;
    for (int start = 0; start < 60 && !found; ++start) {
        set_up_one_player(40);
        state.sound_on = 0;
        set_start_time_of_day(std::int64_t(start) * seconds - emulated_ns());
        int lit = 0, dark = 0;
        std::vector<Press> presses = {
            {rest, "", [&] { lit = field_pixels_of(window_colour, 3); }},
            {rest + 10 * ms, "z"},
            {rest + 20 * ms, "", [&] { dark = field_pixels_of(window_colour, 3); }}};
        add_ending(presses, rest + 100 * ms);
        ScriptedKeys keys(presses);
        play_level();
        if (lit == 0) continue;
        found = true;
        EXPECT_EQ(dark, 0);
    }
    EXPECT_TRUE(found);
    set_start_time_of_day(0);
}

TEST(LevelLoop, ALevelWithoutABonusBoxNeverShowsOne) {
    set_up_one_player(32);
    state.sound_on = 0;
    int lit = -1;
    std::vector<Press> presses = {{rest, "", [&] { lit = field_pixels_of(window_colour, 3); }},
                                  {rest + 10 * ms, "z"}};
    add_ending(presses, rest + 100 * ms);
    ScriptedKeys keys(presses);
    play_level();
    EXPECT_EQ(lit, 0);
}

} // namespace
