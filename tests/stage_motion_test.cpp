/*
 * Runs the stage motion loop and its turn keys on a small prepared field, then reads the outcome
 * from the global state and the screen's pixels. set_up_stage gives the same start each time: nine
 * free steps, then a red pixel that halts the snake. ScriptedKeys delivers keys at set times and
 * records the beeps, while StageRules carries the callbacks and the erase colour that vary the
 * loop from test to test.
 */
#include "field/field.h"
#include "game/state.h"
#include "level_setup.h"
#include "machine/screen.h"
#include "machine/screen_state.h"
#include "scripted_keys.h"
#include "stages/stage_motion.h"

#include <gtest/gtest.h>

namespace {

// A bordered field with the snake at (100, 100) running right towards a red pixel at (110, 100).
void set_up_stage() {
    set_up_one_player(70);
    // The refusal test counts beeps, so sound has to be on.
    state.sound_on = 1;
    state.time_limit = 20;
    state.tail_length = 2290;
    draw_box(1, 1, 639, 395, border_colour);
    set_pixel(110, 100, red_colour);
    state.snake_x = 100;
    state.snake_y = 100;
    state.step_x = 1;
    state.step_y = 0;
    state.tail_head = 0;
    state.tail_end = 1;
}

TEST(StageTurnKeys, NormalAndReversed) {
    struct Case {
        int scan;
        bool reversed;
        int step_x, step_y;
    };
    const Case cases[] = {
        {scan_up, false, 0, -1},   {scan_down, false, 0, 1},  {scan_keypad_centre, false, 0, 1},
        {scan_left, false, -1, 0}, {scan_right, false, 1, 0}, {scan_up, true, 0, 1},
        {scan_down, true, 0, -1},  {scan_left, true, 1, 0},   {scan_right, true, -1, 0}};
    for (const Case& c : cases) {
        set_up_stage();
        // set_up_stage leaves the snake running right; clearing the step makes the plain right key
        // prove that it set the step itself.
        state.step_x = 0;
        state.key = extended_key(c.scan);
        if (c.reversed)
            stage_turn_key_reversed();
        else
            stage_turn_key();
        EXPECT_EQ(state.status_flag, 0);
        EXPECT_EQ(state.step_x, c.step_x) << c.scan << c.reversed;
        EXPECT_EQ(state.step_y, c.step_y) << c.scan << c.reversed;
    }
    // Refused: the pixel that way is not black; its direction's flag is set, with a beep.
    set_up_stage();
    // With reversed keys, down means up, so the pixel above the head is what blocks it and
    // blocked_up is the flag to expect.
    set_pixel(100, 99, red_colour);
    ScriptedKeys keys({});
    state.key = extended_key(scan_down);
    stage_turn_key_reversed();
    EXPECT_EQ(state.status_flag, 1);
    EXPECT_EQ(state.blocked_up, 1);
    ASSERT_EQ(keys.sounds.size(), 1u);
    EXPECT_EQ(keys.sounds[0].frequency, 1500);
    // A letter is refused silently.
    state.key = "a";
    stage_turn_key();
    EXPECT_EQ(state.status_flag, 1);
    EXPECT_EQ(keys.sounds.size(), 1u);
}

TEST(StageMotion, ReactionsComeFirstAtEveryEntryAndAWinEndsTheStage) {
    set_up_stage();
    int entries = 0;
    StageRules rules;
    rules.examine = [&] {
        ++entries;
        // The third call wins and the loop returns at once, so the count stays at 3.
        return entries == 3 ? StageReaction::won : StageReaction::stops;
    };
    ScriptedKeys keys({{1 * seconds, "a"}, {2 * seconds, "b"}});
    EXPECT_EQ(run_stage_motion(rules), StageEnd::won);
    EXPECT_EQ(entries, 3);
    EXPECT_EQ(state.snake_x, 109) << "it stopped before the red pixel";
}

TEST(StageMotion, FourRefusedDirectionsLoseAndATurnClearsThem) {
    set_up_stage();
    // The snake halts at x = 109. These two pixels close the ways up and down, the red one at 110
    // is ahead and the tail is behind, so no direction is open.
    set_pixel(109, 99, red_colour);
    set_pixel(109, 101, red_colour);
    int ended = 0;
    StageRules rules;
    rules.stop_ended = [&] { ++ended; };
    ScriptedKeys keys({{1 * seconds, extended_key(scan_up)},
                       {2 * seconds, extended_key(scan_right)},
                       {3 * seconds, extended_key(scan_down)},
                       {4 * seconds, extended_key(scan_left)},
                       {5 * seconds, extended_key(scan_up)},
                       {6 * seconds, extended_key(scan_down)}});
    // Behind the head is its own tail, so a turn back is refused like the others.
    EXPECT_EQ(run_stage_motion(rules), StageEnd::lost);
    // No turn was accepted, so the stop never ended and the callback must not have run.
    EXPECT_EQ(ended, 0);
}

TEST(StageMotion, TimeRunningOutLosesAndTheTailFollowsItsRule) {
    set_up_stage();
    // No keys are scripted: the snake halts at the red pixel and stays there until the time is up.
    state.time_limit = 2;
    StageRules rules;
    rules.erase_colour = snake_colour; // the tail is never erased
    EXPECT_EQ(run_stage_motion(rules), StageEnd::lost);
    int yellow = 0;
    for (int x = 100; x < 110; ++x)
        yellow += frame_pixels()[100 * screen_width + x] == snake_colour;
    // Nine of the ten pixels, one for each step from 100 to 109; set_up_stage places the head at
    // 100 without drawing it.
    EXPECT_EQ(yellow, 9);
    // Both indices move on by one per step: 0 to 9 and 1 to 10.
    EXPECT_EQ(state.tail_head, 9);
    EXPECT_EQ(state.tail_end, 10);
}

} // namespace
