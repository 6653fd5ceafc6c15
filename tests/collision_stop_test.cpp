// The collision stop of level play, in this process: once the snake rests under the launch bar
// the test changes what stands round its head and presses keys.
#include "field/field.h"
#include "game/state.h"
#include "level_setup.h"
#include "platform/screen.h"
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
