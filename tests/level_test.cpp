// Level play through the real launcher: the tests' level program sets the player up from
// setup.txt and plays one level headless with the script's keys. With the clock at 12:00:00 the
// level-1 field is always the same one.
#include "run_helpers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <regex>
#include <vector>

namespace {

// The setup and whatever the script saves share one folder: "state rest" is read back as
// rest.json, and "text card" through text_row. The level program exits with status 3 on a setting
// it does not know, which is why the tests check the status first and print its error output.
RunResult play(const TempDir& dir, const std::string& setup, const std::string& script) {
    write_file(dir / "setup.txt", setup);
    return run_script_with(TUNDO_LEVEL_EXE, dir, script);
}

// Under the launch bar, 3 s after the level card.
constexpr const char* rest = "wait 3.5\n";
// From there to the window on the 12:00:00 field, a key each 0.6 s.
constexpr const char* path_to_window[] = {"Left", "Down",  "Right", "Up",    "Left", "Up",   "Left",
                                          "Up",   "Right", "Up",    "Right", "Up",   "Left", "Up"};

TEST(Level, ShowsItsNumberAndStopsUnderTheLaunchBar) {
    TempDir dir;
    // The two waits add up to the 3.5 seconds of rest, with the level card captured on the way.
    const RunResult run =
        play(dir, "level 1\n", "wait 1\ntext card\nwait 2.5\nstate rest\ntext panel\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // text_row counts rows from 1, but substr counts from 0, so offset 35 is screen column 36.
    EXPECT_EQ(text_row(dir, "card", 12).substr(35, 8), "LEVEL 1 ");
    const std::string json = read_file(dir / "rest.json");
    EXPECT_EQ(state_number(json, "snake_x"), 320);
    EXPECT_EQ(state_number(json, "snake_y"), 374);
    // The snake has stopped but still points up, towards the bar.
    EXPECT_EQ(state_number(json, "step_y"), -1);
    EXPECT_EQ(text_row(dir, "panel", 26).substr(0, 16), "Time to beat: 60");
}

TEST(Level, ATurnIntoTheBarIsRefusedWithABeepAndOneIntoTheOpenTaken) {
    TempDir dir;
    const RunResult run =
        play(dir, "level 1\n",
             std::string(rest) +
                 "press Up\nwait 0.2\nstate refused\npress Left\nwait 0.01\nstate turned\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string refused = read_file(dir / "refused.json");
    // A refused direction is remembered in blocked_up and is not counted as a turn; the accepted
    // turn to the left then clears it.
    EXPECT_EQ(state_number(refused, "blocked_up"), 1);
    EXPECT_EQ(state_number(refused, "turn_count"), 0);
    const std::string turned = read_file(dir / "turned.json");
    EXPECT_EQ(state_number(turned, "step_x"), -1);
    EXPECT_EQ(state_number(turned, "turn_count"), 1);
    EXPECT_EQ(state_number(turned, "blocked_up"), 0);
    // The state is taken only 10 ms after the key, which is enough for the head to have left
    // column 320.
    EXPECT_LT(state_number(turned, "snake_x"), 320);
    EXPECT_NE(read_file(dir / "sound.log").find(" 1500 44\n"), std::string::npos);
}

TEST(Level, TheWindowWinsTheLevelAndItsScore) {
    TempDir dir;
    std::string script = rest;
    // One key at each stop; the 0.6 seconds let the snake reach the next stop before the following
    // key.
    for (const char* key : path_to_window) script += std::string("press ") + key + "\nwait 0.6\n";
    // The message and the state are saved before x is pressed, so the level and the score have
    // already been updated while the message is showing. After x, play_level returns and the
    // program prints "returned".
    script += "text won\nstate won\nwait 2\npress x\nwait 0.5\n";
    const RunResult run =
        play(dir, "level 1\ndifficulty 5\nscore_weight 4.5\ntime_limit 60\n", script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(run.out.size() - 9), "returned\n");
    EXPECT_EQ(text_row(dir, "won", 27).substr(26, 9), "YOU WIN!!");
    EXPECT_EQ(text_row(dir, "won", 28).substr(22, 19), "Proceed to level 2 ");
    const std::string json = read_file(dir / "won.json");
    EXPECT_EQ(state_number(json, "level"), 2);
    EXPECT_EQ(state_number(json, "wins"), 1);
    EXPECT_EQ(state_number(json, "win_streak"), 1);
    // The time left is read from the saved state, so the expected score follows the run's own
    // timing. With 48 seconds left and 14 turns it would be (48 / 65 + 14 / 40) * 270 = 293.88,
    // rounded down to 293. The product is worked from left to right in doubles, so the closing 1 /
    // 2 is not an integer division.
    const double time_left = state_number(json, "time_left");
    const double turns = state_number(json, "turn_count");
    EXPECT_EQ(turns, 14);
    EXPECT_EQ(state_number(json, "score"),
              std::floor((time_left / 65 + turns / 40) * 4.5 * 120 * 1 / 2));
}

TEST(Level, TimeRunningOutAtAStopLosesTheLevel) {
    TempDir dir;
    // No key is pressed before the loss: the limit of 5 seconds passes while the snake stands
    // under the bar.
    const RunResult run =
        play(dir, "level 3\nlives 5\nscore 1000\nwins 1\nscore_weight 4.5\ntime_limit 5\n",
             "wait 9\ntext lost\nstate lost\nwait 3\npress x\nwait 0.5\nstate after\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_row(dir, "lost", 27).substr(23, 16), "Time has expired");
    EXPECT_EQ(text_row(dir, "lost", 28).substr(26, 10), "You lose!!");
    const std::string json = read_file(dir / "lost.json");
    EXPECT_EQ(state_number(json, "lives"), 4);
    EXPECT_EQ(state_number(json, "losses"), 1);
    // 1000 - 184.5 = 815.5, rounded down to 815.
    EXPECT_EQ(state_number(json, "score"), std::floor(1000 - 4.5 * 1 * 41));
    // Read from the second state, saved after the key x: the loss has taken the player from level
    // 3 to level 2.
    EXPECT_EQ(state_number(read_file(dir / "after.json"), "level"), 2);
    EXPECT_NE(read_file(dir / "sound.log").find(" 200 44\n"), std::string::npos);
}

TEST(Level, PauseBlackensTheScreenAndItsResumeKeyActsAtTheNextStop) {
    TempDir dir;
    const RunResult run =
        play(dir, "level 1\n",
             std::string(rest) +
                 "press p\nwait 1\nstate paused\npress Left\nwait 0.01\nstate resumed\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string paused = read_file(dir / "paused.json");
    // Only the first three palette entries are compared; they are black during the pause and have
    // their colours again once it ends.
    EXPECT_NE(paused.find("\"palette\": [[0, 0, 0], [0, 0, 0], [0, 0, 0]"), std::string::npos);
    const std::string resumed = read_file(dir / "resumed.json");
    EXPECT_NE(resumed.find("\"palette\": [[0, 0, 0], [55, 0, 0], [63, 63, 63]"), std::string::npos);
    // Left both ends the pause and turns the snake, with no second key press.
    EXPECT_EQ(state_number(resumed, "step_x"), -1);
    EXPECT_LT(state_number(resumed, "snake_x"), 320);
}

TEST(Level, QuitAtAStopEndsTheGameAndThePlayAgainQuestionLeadsToTheMenu) {
    TempDir dir;
    std::string full_board;
    for (int place = 0; place < 10; ++place) full_board += "Best\r\n 9000 \r\n 20 \r\n";
    write_file(dir / "tundott.dat", full_board); // 500 points do not make it
    // The question is already on the screen when x is pressed; x is neither of its answers, and y
    // follows it.
    const RunResult run =
        play(dir, "level 4\nscore 500\n",
             std::string(rest) +
                 "press q\nwait 3\ntext over\npress x\nwait 0.5\npress y\nwait 0.5\nstate end\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_row(dir, "over", 4).substr(34, 10), "GAME  OVER");
    EXPECT_EQ(text_row(dir, "over", 28).substr(22, 35), "Do you want to play again? (y or n)");
    const std::string json = read_file(dir / "end.json");
    EXPECT_EQ(state_number(json, "lives"), 0);
    // Quitting takes the lives to 0 but is not counted as a loss, and the score stays at 500.
    EXPECT_EQ(state_number(json, "losses"), 0);
    EXPECT_EQ(state_number(json, "score"), 500);
    EXPECT_EQ(state_number(json, "play_mode"), 5);
    // play_level itself has returned, so the game's end did not end the program.
    EXPECT_NE(run.out.find("returned"), std::string::npos);
}

} // namespace
