// The challenge stages, in this process: once the snake rests under the launch bar the test
// changes what stands round its head, presses keys, and answers the end-of-section questions.
#include "challenge_helpers.h"
#include "field/field.h"
#include "game/state.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "machine/screen_state.h"
#include "stages/challenge_stage.h"
#include "store/data_files.h"
#include "text_cells.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {

// Colours in `present` must occur somewhere in rows 0 to 395 and those in `absent` nowhere; a
// colour in neither list is not checked. The time is in seconds.
struct FieldCase {
    int stage;
    std::set<int> present;
    std::set<int> absent;
    int time_to_beat;
};

TEST_F(ChallengeStage, EachStageDrawsItsFieldAndItsTexts) {
    const FieldCase cases[] = {
        {9, {10}, {5, 13, 3}, 20},           {10, {1}, {5, 10, 13}, 20},
        {11, {1}, {5, 10, 13}, 20},          {12, {1}, {5, 10, 13}, 20},
        {13, {1, 8}, {5, 10, 13}, 20},       {14, {1, 5}, {10, 13, 3}, 25},
        {15, {1, 3, 5, 13}, {10, 8, 9}, 25}, {16, {1, 13}, {5, 10, 3}, 30},
        {17, {1, 3, 5, 10, 13}, {8}, 35},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.stage);
        set_up(c.stage);
        std::set<int> colours;
        std::string time_row, elapsed_row;
        // The script shared by most tests here: with rest at 1 s, the field is read at 1 s, the
        // head is walled in at 1.1 s, the fourth refused direction at 1.5 s loses the stage, and
        // the two questions are answered at 7.6 s and 9.6 s. The reading must come before the
        // walls, which add red pixels of their own.
        ScriptedKeys keys(
            concat({{rest, "",
                     [&] {
                         colours = field_colours();
                         time_row = text_row(26);
                         elapsed_row = text_row(27);
                     }}},
                   concat(trapped_at(rest + 100 * ms), answers_after_loss(rest + 600 * ms, "y"))));
        // Runs the whole stage; the callbacks above fire inside this call, so what they stored can
        // be checked only after it.
        run_challenge_stage();
        for (int colour : c.present) EXPECT_TRUE(colours.count(colour)) << colour;
        for (int colour : c.absent) EXPECT_FALSE(colours.count(colour)) << colour;
        EXPECT_EQ(time_row.substr(0, 16), "Time to beat: " + std::to_string(c.time_to_beat));
        EXPECT_EQ(elapsed_row.substr(0, 13), "Elapsed Time:");
        // The two blanks after the 0 are part of the check.
        EXPECT_EQ(elapsed_row.substr(62, 10), "Bonus: 0  ");
        EXPECT_EQ(player().lives, 10);
    }
}

TEST_F(ChallengeStage, MultiFunctionBlocksHoldOnlyTheirQuadrantsAndTheirOverlaps) {
    set_up(15);
    std::set<int> colours;
    int top_left = 0, bottom_right = 0;
    ScriptedKeys keys(
        concat({{rest, "",
                 [&] {
                     colours = field_colours();
                     top_left = pixel(10, 10);
                     bottom_right = pixel(23, 23);
                 }}},
               concat(trapped_at(rest + 100 * ms), answers_after_loss(rest + 600 * ms, "y"))));
    run_challenge_stage();
    // Stamps are ORed on, so the quadrants 1, 3, 5 and 13 can add only two new values: 3|5 is 7
    // and 3|13 is 15, while 1|5 stays 5 and 5|13 stays 13. The other values in the set do not come
    // from the blocks.
    for (int colour : colours)
        EXPECT_TRUE(std::set<int>({0, 1, 2, 3, 5, 7, 12, 13, 14, 15}).count(colour)) << colour;
    EXPECT_EQ(top_left & 1, 1) << "the first block's red corner, perhaps with a stamp ORed on";
    // An OR never clears a bit: the 5 of this quadrant may have become 7 or 13, but its bits 1 and
    // 4 remain.
    EXPECT_EQ(bottom_right & 5, 5);
}

TEST_F(ChallengeStage, DeathIsAllAroundHasAGreyBorderSaveTheWindow) {
    set_up(13);
    // Collects the coordinates of bad pixels instead of failing on each, so one message shows
    // where the border is broken.
    std::string wrong;
    ScriptedKeys keys(
        concat({{rest, "",
                 [&] {
                     for (int x = 1; x <= 639; ++x) {
                         // The window's edges are taken from the state while the stage runs. The
                         // gap is in the top row only; the bottom row must be grey throughout.
                         const bool window = x >= state.window_left && x <= state.window_right;
                         if (pixel(x, 1) != (window ? 2 : 8) || pixel(x, 395) != 8)
                             wrong += std::to_string(x) + " ";
                     }
                     for (int y = 1; y <= 395; ++y)
                         if (pixel(1, y) != 8 || pixel(639, y) != 8)
                             wrong += "y" + std::to_string(y) + " ";
                 }}},
               concat(trapped_at(rest + 100 * ms), answers_after_loss(rest + 600 * ms, "y"))));
    run_challenge_stage();
    EXPECT_EQ(wrong, "");
}

TEST_F(ChallengeStage, TheGreyBorderKills) {
    set_up(13);
    std::string row27;
    // The row is freed as far as column 2, so the first thing the snake meets on its way left is
    // the grey border in column 1.
    ScriptedKeys keys(concat({{rest, "", [] { open_row(-1); }},
                              {rest + 100 * ms, extended_key(scan_left)},
                              {rest + 1500 * ms, "", [&] { row27 = text_row(27); }}},
                             answers_after_loss(rest + 500 * ms, "y")));
    run_challenge_stage();
    EXPECT_EQ(row27.substr(28, 5), "DEATH");
    EXPECT_EQ(row27.substr(69, 8), "NO BONUS");
    EXPECT_EQ(state.stage_bonus, 0);
}

// The snake, resting under the launch bar, is put under the window heading up; the next key
// re-enters the stop, which finds the window ahead.
std::vector<Press> win_at(std::int64_t at) {
    return {{at, "",
             [] {
                 // Column 320 lies in the window at every level, as its narrowest span is 298 to
                 // 342, and from row 2 one step up reaches the window in row 1.
                 state.snake_x = 320;
                 state.snake_y = 2;
                 state.step_x = 0;
                 state.step_y = -1;
             }},
            {at + 100 * ms, "z"}};
}

// Eight of twenty seconds gone at difficulty 5: 12 x 5 x 90.
TEST_F(ChallengeStage, AWinPaysTheTimeLeftTimesDifficultyTimesNinety) {
    set_up(green_invasion, 5);
    std::string row27;
    // The key that wins comes at 8.6 s. The result row is read at 9.5 s, well before the save
    // question is answered.
    ScriptedKeys keys(concat(win_at(8500 * ms), {{9500 * ms, "", [&] { row27 = text_row(27); }},
                                                 {15 * seconds, "N"},
                                                 {17 * seconds, "y"}}));
    run_challenge_stage();
    EXPECT_EQ(state.elapsed, 8);
    EXPECT_EQ(state.stage_bonus, 5400);
    EXPECT_EQ(player().score, 5400);
    EXPECT_EQ(row27.substr(26, 9), "YOU WIN!!");
    EXPECT_EQ(row27.substr(69, 6), " 5400 ");
    // With N to the save question the mark stays at 0; the next test gets 5400 there by answering
    // Y.
    EXPECT_EQ(state.top_ten_mark[1], 0) << "no save, no top-ten offer";
    EXPECT_EQ(player().lives, 10);
}

// A yes to the save question opens the dialog, and then the board takes the new best score.
TEST_F(ChallengeStage, AWinSavedIsOfferedToTheTopTen) {
    // The save dialog and the scoreboard work on files in the current folder, which the fixture
    // makes a fresh temporary one, so the files have to be created first.
    ensure_data_files();
    set_up(green_invasion, 5);
    std::string placed;
    std::vector<Press> presses =
        concat(win_at(8500 * ms), {{15 * seconds, "Y"}, {16 * seconds, "a"}});
    presses = concat(presses, ScriptedKeys::typed(17 * seconds, "Green run\r"));
    // Pushed ahead of the name typed at the same moment, so the row is read before any letter of
    // it arrives.
    presses.push_back({19 * seconds, "", [&] { placed = text_row(6); }});
    presses = concat(presses, ScriptedKeys::typed(19 * seconds, "Ann\r"));
    presses.push_back({21 * seconds, "y"});
    ScriptedKeys keys(presses);
    run_challenge_stage();
    EXPECT_EQ(placed.substr(24, 27), " on the Top Ten Scoreboard.");
    EXPECT_EQ(state.top_ten_mark[1], 5400);
    const std::vector<std::string> board = lines_of(read_file(top_ten_file));
    ASSERT_GE(board.size(), 3u);
    // Lines in the file end in CR LF; the split at the line feed leaves the carriage return on
    // each. The score is written with a blank on either side.
    EXPECT_EQ(board[0], "Ann\r");
    EXPECT_EQ(board[1], " 5400 \r");
    EXPECT_NE(read_file(saved_games_file).find("Green run"), std::string::npos);
    EXPECT_EQ(player().lives, 10);
}

// A save that cannot be written (the player made the file read-only) says so; left untried, the
// game goes on as after a yes, with the board's offer and the question whether to go on, and
// nothing was saved.
TEST_F(ChallengeStage, ASaveThatFailsIsShownAndTheSectionGoesOn) {
    ensure_data_files();
    // Kept to show afterwards that the failed save left the file byte for byte as it was.
    const std::string old_games = read_file(saved_games_file);
    // Read permission for everyone and write permission for no one; it must come after the files
    // are created.
    std::filesystem::permissions(saved_games_file, std::filesystem::perms(0444));
    set_up(green_invasion, 5);
    std::string failed;
    std::string placed;
    std::vector<Press> presses =
        concat(win_at(8500 * ms), {{15 * seconds, "Y"}, {16 * seconds, "a"}});
    presses = concat(presses, ScriptedKeys::typed(17 * seconds, "Green run\r"));
    presses.push_back({18 * seconds, "", [&] { failed = text_row(21) + text_row(22); }});
    presses.push_back({18 * seconds + 100 * ms, "x"});
    presses.push_back({18 * seconds + 600 * ms, "n"});
    presses.push_back({20 * seconds, "", [&] { placed = text_row(6); }});
    presses = concat(presses, ScriptedKeys::typed(20 * seconds, "Ann\r"));
    presses.push_back({22 * seconds, "y"});
    // Keeps what the failed save may write to stderr out of the test's output; the captured text
    // is dropped. The capture must be ended before another can begin.
    testing::internal::CaptureStderr();
    ScriptedKeys keys(presses);
    run_challenge_stage();
    testing::internal::GetCapturedStderr();
    // Two rows of 80 columns were joined, so position 100 is column 20 of the second row, right
    // under the first part of the message.
    EXPECT_EQ(failed.substr(20, 24) + failed.substr(100, 29),
              "Could not save the game:the saved games are read-only");
    EXPECT_EQ(read_file(saved_games_file), old_games);
    EXPECT_EQ(placed.substr(24, 27), " on the Top Ten Scoreboard.");
    EXPECT_EQ(state.top_ten_mark[1], 5400);
    EXPECT_EQ(player().lives, 10) << "the game goes on";
}

TEST_F(ChallengeStage, ReachingTheRowUnderTheWindowSidewaysDoesNotWin) {
    set_up(9);
    ScriptedKeys keys(
        concat({{rest, "",
                 [] {
                     // The head is put under the window but moving right, with a red pixel in
                     // column 321 to stop it at once. The wall put round it later also covers the
                     // window pixel above, so the up key cannot win either.
                     state.snake_x = 320;
                     state.snake_y = 2;
                     state.step_x = 1;
                     state.step_y = 0;
                     set_pixel(321, 2, red_colour);
                 }},
                {rest + 100 * ms, "z"}},
               concat(trapped_at(rest + 200 * ms), answers_after_loss(rest + 700 * ms, "y"))));
    run_challenge_stage();
    EXPECT_EQ(state.stage_bonus, 0);
}

TEST_F(ChallengeStage, ALossCostsNothing) {
    set_up(12);
    player().score = 777;
    std::string row27, row28;
    // The arrows are mirrored in this stage, but trapped_at presses all four, so each direction is
    // still refused once.
    ScriptedKeys keys(concat(trapped_at(rest), concat({{rest + 2 * seconds, "",
                                                        [&] {
                                                            row27 = text_row(27);
                                                            row28 = text_row(28);
                                                        }}},
                                                      answers_after_loss(rest + 500 * ms, "Y"))));
    run_challenge_stage();
    EXPECT_EQ(row27.substr(69, 8), "NO BONUS");
    EXPECT_EQ(row28.substr(26, 10), "You lose!!");
    EXPECT_EQ(player().lives, 10);
    // Stage 12 is played at level (12 - 8) x 10 = 40, and losing it must not move the player on or
    // back.
    EXPECT_EQ(player().level, 40);
    EXPECT_EQ(player().win_streak, 3);
    EXPECT_EQ(player().score, 777);
    // The flags of the four refused directions must be cleared by the end, or the next section
    // would start with turns already refused.
    EXPECT_EQ(state.blocked_up + state.blocked_down + state.blocked_left + state.blocked_right, 0);
    // Refused turns beep at 1500, so a sound of any other frequency must be the tune of the loss.
    bool lost_tune = false;
    for (const SoundEntry& sound : keys.sounds) lost_tune |= sound.frequency != 1500;
    EXPECT_TRUE(lost_tune);
}

TEST_F(ChallengeStage, WithSoundOffNothingSounds) {
    set_up(backwards_land);
    state.sound_on = 0;
    ScriptedKeys keys(concat(trapped_at(rest), answers_after_loss(rest + 500 * ms, "y")));
    run_challenge_stage();
    EXPECT_TRUE(keys.sounds.empty()) << "neither the refused turns' beeps nor the lost tune";
    EXPECT_EQ(player().lives, 10);
}

// What one colour in front of the head should do: `jumps` means the head ends up elsewhere, `cuts`
// that the tail's erase pointer leaps ahead.
struct Obstacle {
    int colour;
    bool jumps;
    bool cuts;
};

// The block's quadrants and what overlapping stamps make of them, in front of the head.
TEST_F(ChallengeStage, OnlyPurpleJumpsAndOnlyOrangeCuts) {
    // The values 7 and 15 are the overlaps 3|5 and 3|13. They contain the bits of purple and
    // orange but must act as neither, so the colour has to be matched as a whole.
    const Obstacle cases[] = {{purple_colour, true, false},
                              {orange_colour, false, true},
                              {red_colour, false, false},
                              {cross_colour, false, false},
                              {7, false, false},
                              {15, false, false}};
    for (const Obstacle& c : cases) {
        SCOPED_TRACE(c.colour);
        set_up(multi_function_boxes);
        double x = 0, y = 0;
        double tail_end_before = 0;
        double tail_end = 0;
        ScriptedKeys keys(
            concat({{rest, "",
                     [&] {
                         set_pixel(state.snake_x, state.snake_y - 1, c.colour);
                         tail_end_before = state.tail_end;
                     }},
                    {rest + 100 * ms, "z"},
                    {rest + 101 * ms, "",
                     [&] {
                         // Read only 1 ms after the key, so that what is seen is the key's own
                         // effect and hardly any movement after it.
                         x = state.snake_x;
                         y = state.snake_y;
                         tail_end = state.tail_end;
                     }}},
                   concat(trapped_at(rest + 200 * ms), answers_after_loss(rest + 700 * ms, "y"))));
        run_challenge_stage();
        // The resting head stands at (320,374); a change in either coordinate counts as a jump.
        EXPECT_EQ(x != 320 || y != 374, c.jumps);
        // The cut's length is drawn from the generator, which the stage's field reseeded from
        // the clock; the erase pointer may wrap past the ring's end.
        const double ring = state.tail_length;
        // Adding the ring keeps the dividend positive, since fmod takes its sign. With a ring of
        // 2290, a pointer going from 2200 to 210 has moved 210 - 2200 + 2290 = 300 slots.
        const double moved = std::fmod(tail_end - tail_end_before + ring, ring);
        if (c.cuts) {
            EXPECT_GE(moved, 100) << "a cut moves the erase pointer 100 to 799 slots";
            EXPECT_LE(moved, 799) << "a cut moves the erase pointer 100 to 799 slots";
        } else {
            EXPECT_LT(moved, 100) << "only the snake's own steps move it";
        }
    }
}

// With a short ring, a run of 318 pixels leaves only the tail's length behind, except in the
// stage whose tail is never erased.
TEST_F(ChallengeStage, TheInfiniteTailIsNeverErased) {
    for (const int stage : {green_invasion, infinite_tail}) {
        SCOPED_TRACE(stage);
        set_up(stage);
        int yellow = 0;
        ScriptedKeys keys(concat(
            {{rest, "",
              [] {
                  open_row(-1);
                  state.tail_length = 40; // the head is at slot 20: the ring stays whole
              }},
             {rest + 100 * ms, extended_key(scan_left)},
             {rest + 1500 * ms, "",
              [&] {
                  // Counts columns 2 to 319 of the start row, without the starting column 320: 318
                  // pixels if nothing is erased.
                  for (int x = 2; x < 320; ++x) yellow += pixel(x, 374) == snake_colour;
              }}},
            concat(trapped_at(rest + 1600 * ms), answers_after_loss(rest + 2100 * ms, "y"))));
        run_challenge_stage();
        EXPECT_EQ(yellow, stage == infinite_tail ? 318 : 39);
    }
}

TEST_F(ChallengeStage, BackwardsLandMirrorsTheArrows) {
    set_up(12);
    double x_after_left = 0;
    Single refused_up = 0;
    // The right side is opened because the left arrow leads there. The refusal is read 100 ms
    // after the down key and before the left key is pressed.
    ScriptedKeys keys(
        concat({{rest, "", [] { open_row(1); }},
                {rest + 100 * ms, extended_key(scan_down)},
                {rest + 200 * ms, "", [&] { refused_up = state.blocked_up; }},
                {rest + 300 * ms, extended_key(scan_left)},
                {rest + 1500 * ms, "", [&] { x_after_left = state.snake_x; }}},
               concat(trapped_at(rest + 1600 * ms), answers_after_loss(rest + 2100 * ms, "y"))));
    run_challenge_stage();
    EXPECT_EQ(refused_up, 1) << "down turns up, into the launch bar";
    EXPECT_EQ(x_after_left, 638) << "left turns right, up to the border";
}

TEST_F(ChallengeStage, DarkLandIsBlackAtEveryStopAndRedFromATurn) {
    set_up(10);
    // Both entries start out black, so any red seen later was set by the stage and not left over
    // from another test.
    set_palette(1, 0, 0, 0);
    set_palette(15, 0, 0, 0);
    bool black_at_stop = false, red_after_turn = false, black_at_next_stop = false;
    ScriptedKeys keys(concat(
        {{rest, "",
          [&] {
              black_at_stop = palette_is_black(1) && palette_is_black(15);
              // Without a free row the left key would be refused, and the snake would never leave
              // its stop.
              open_row(-1);
          }},
         {rest + 100 * ms, extended_key(scan_left)},
         {rest + 120 * ms, "", [&] { red_after_turn = palette_is_red(1) && palette_is_red(15); }},
         {rest + 1500 * ms, "", [&] { black_at_next_stop = palette_is_black(1); }}},
        concat(trapped_at(rest + 1600 * ms), answers_after_loss(rest + 2100 * ms, "y"))));
    run_challenge_stage();
    EXPECT_TRUE(black_at_stop);
    EXPECT_TRUE(red_after_turn);
    EXPECT_TRUE(black_at_next_stop);
    EXPECT_TRUE(palette_is_red(1) && palette_is_red(15)) << "red again once the stage is lost";
}

TEST_F(ChallengeStage, EveryStopBeforeAGreenBoxAddsTenGreenBoxesAndOpensTheWindowRow) {
    set_up(9);
    int before = 0, after_one = 0, after_two = 0;
    bool row_open = false;
    ScriptedKeys keys(
        concat({{rest, "",
                 [&] {
                     // The row under the window is blocked on purpose, so finding it free later
                     // proves that the stop cleared it.
                     draw_line(state.window_left, 2, state.window_right, 2, red_colour);
                     set_pixel(state.snake_x, state.snake_y - 1, green_colour);
                     // Counted after the green pixel is placed, so that pixel is not taken for a
                     // new box.
                     before = count_of(green_colour);
                 }},
                {rest + 100 * ms, "z"},
                {rest + 200 * ms, "",
                 [&] {
                     after_one = count_of(green_colour);
                     row_open = true;
                     for (int x = state.window_left; x <= state.window_right; ++x)
                         row_open &= pixel(x, 2) == 0;
                 }},
                {rest + 300 * ms, "z"},
                {rest + 400 * ms, "", [&] { after_two = count_of(green_colour); }}},
               concat(trapped_at(rest + 500 * ms), answers_after_loss(rest + 1000 * ms, "y"))));
    run_challenge_stage();
    // Only growth is asked for, since new boxes may overlap each other or land on green already
    // there.
    EXPECT_GT(after_one, before);
    EXPECT_GT(after_two, after_one);
    EXPECT_TRUE(row_open);
}

// The erase pointer jumps 100 to 799 slots ahead; from slot 2200 of 2290 it always wraps.
TEST_F(ChallengeStage, AnOrangeShapeCutsTheTailAndTheCutWrapsPastTheRingsEnd) {
    set_up(16);
    Single after_wrap = 0, after_plain = 0;
    ScriptedKeys keys(
        concat({{rest, "",
                 [] {
                     set_pixel(state.snake_x, state.snake_y - 1, orange_colour);
                     state.tail_end = 2200;
                 }},
                {rest + 100 * ms, "z"},
                {rest + 200 * ms, "",
                 [&] {
                     after_wrap = state.tail_end;
                     // Put back near the start of the ring, so the second cut off the same orange
                     // pixel ends at 899 at most and cannot wrap.
                     state.tail_end = 100;
                 }},
                {rest + 300 * ms, "z"},
                {rest + 400 * ms, "", [&] { after_plain = state.tail_end; }}},
               concat(trapped_at(rest + 500 * ms), answers_after_loss(rest + 1000 * ms, "y"))));
    run_challenge_stage();
    // From slot 2200 the end of the ring is 90 slots away, so a cut of 100 to 799 lands on slots
    // 10 to 709.
    EXPECT_GE(after_wrap, 100 - 90);
    EXPECT_LE(after_wrap, 799 - 90);
    EXPECT_GE(after_plain, 200);
    EXPECT_LE(after_plain, 899);
}

TEST_F(ChallengeStage, TheContinueAnswerNEndsThePlayersGame) {
    for (const std::string answer : {"N", "n", "y", "x"}) {
        SCOPED_TRACE(answer);
        // Each round needs this fresh setup, because an N before it has left the player without
        // lives.
        set_up(11);
        ScriptedKeys keys(concat(trapped_at(rest), answers_after_loss(rest + 500 * ms, answer)));
        run_challenge_stage();
        // Only N in either case ends the game, by taking all the lives; a key that is neither Y
        // nor N counts as going on.
        EXPECT_EQ(player().lives, answer == "N" || answer == "n" ? 0 : 10);
    }
}

} // namespace
