// The whole game from its title screen, through the real executable, in a fresh folder.
#include "run_helpers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <regex>
#include <vector>

namespace {

// The wait lets the title screen come up before the first key. Each "text" or "state" line in a
// script names the output that the test reads back afterwards.
RunResult play_game(const TempDir& dir, const std::string& script) {
    return run_game_script(dir, "wait 2\n" + script);
}

TEST(GameFlow, PracticeIsOneLevelOfTwoMinutesAndThenTheMenu) {
    TempDir dir;
    // The card is captured before the second c, so the limit of 120 seconds and the single life
    // are those of the level's start; the menu is captured five seconds after that key.
    const RunResult run = play_game(
        dir, "press c\nwait 1\ntext card\nstate card\nwait 3\npress c\nwait 5\ntext menu\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_row(dir, "card", 10).substr(32, 14), "Practice  Mode");
    // The blank after the 1 is part of the comparison, so level 10 or above would not pass.
    EXPECT_EQ(text_row(dir, "card", 12).substr(35, 8), "LEVEL 1 ");
    const std::string card = read_file(dir / "card.json");
    EXPECT_EQ(state_number(card, "time_limit"), 120);
    EXPECT_EQ(state_number(card, "play_mode"), 5);
    EXPECT_EQ(state_number(card, "lives"), 1);
    EXPECT_NE(text_row(dir, "menu", 17).find("Select Game Option"), std::string::npos);
}

TEST(GameFlow, ANewGameAtDifficultyFiveStartsAtLevelOneWithItsTime) {
    TempDir dir;
    const RunResult run =
        play_game(dir, "press a\nwait 0.5\npress a\nwait 0.5\npress 5\nwait 0.5\npress y\nwait 1\n"
                       "text card\nstate card\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_row(dir, "card", 12).substr(35, 8), "LEVEL 1 ");
    const std::string card = read_file(dir / "card.json");
    const double time_scale = state_number(card, "time_scale");
    EXPECT_GE(time_scale, 1);
    EXPECT_LT(time_scale, 1.1);
    // The scale varies from run to run, so the limits are worked out from the one reported. It is
    // narrowed to float before the product is taken in double, as a tiny difference could move the
    // floor. A scale of 1.05 gives 29 for the limit and 52 for the maximum.
    EXPECT_EQ(state_number(card, "time_limit"), std::floor(28 * double(float(time_scale))));
    EXPECT_EQ(state_number(card, "difficulty"), 5);
    EXPECT_EQ(state_number(card, "lives"), 10);
    EXPECT_EQ(state_number(card, "max_time"), std::floor(50 * double(float(time_scale))));
}

TEST(GameFlow, TwoPlayersTakeTurnsAndOneWhoLeavesIsSkipped) {
    TempDir dir;
    const char* choose = "press a\nwait 0.5\npress 5\nwait 0.5\npress y\nwait 0.5\n";
    std::string script = "press b\nwait 0.5\n";
    script += choose;
    // The same choices are sent twice, once for each player, before play begins.
    script += choose;
    // Player 1's turn: the status screen, then a conceded level left for good at the quit question.
    script += "wait 1\ntext first\npress x\nwait 1\npress c\nwait 5\npress q\nwait 0.5\npress "
              "y\nwait 1\n";
    // Player 2's turn, conceded and carried on; then player 2 again, player 1 being out.
    script +=
        "text second\npress x\nwait 1\npress c\nwait 5\npress x\nwait 1\ntext third\nstate third\n";
    const RunResult run = play_game(dir, script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_row(dir, "first", 15).substr(34, 10), "Player  1 ");
    EXPECT_EQ(text_row(dir, "second", 15).substr(34, 10), "Player  2 ");
    // Player 1 is still listed after leaving, with no lives. The 42 characters end at the colon,
    // so the score itself is not compared.
    EXPECT_EQ(text_row(dir, "second", 23).substr(15, 42),
              "Player 1  -  Level: 1    Life: 0    Score:");
    EXPECT_EQ(text_row(dir, "third", 15).substr(34, 10), "Player  2 ");
    const std::string third = read_file(dir / "third.json");
    // The turn after player 2's goes to player 2 again, which shows that player 1 was passed over.
    EXPECT_EQ(state_number(third, "current_player"), 2);
    EXPECT_EQ(state_number(third, "play_mode"), 0);
}

} // namespace
