// Scores on the screen whatever their length, through the real launcher: a number form too long
// for its place moves left just far enough to stay on the screen and inside its frame, shorter
// ones keep their place, and a score that shrinks leaves no digit of the old one behind.
#include "run_helpers.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr int border_colour = 12;

// The colour of a pixel of a frame buffer that a script's `shot` wrote.
int pixel(const std::string& frame, int x, int y) {
    return static_cast<unsigned char>(frame.at(std::size_t(y) * 640 + std::size_t(x)));
}

// Every pixel of a vertical line of the frame buffer from y1 to y2 in the colour.
bool line_whole(const std::string& frame, int x, int y1, int y2, int colour) {
    for (int y = y1; y <= y2; ++y)
        if (pixel(frame, x, y) != colour) return false;
    return true;
}

RunResult play_level(const TempDir& dir, const std::string& setup, const std::string& script) {
    write_file(dir / "setup.txt", setup);
    return run_script_with(TUNDO_LEVEL_EXE, dir, script);
}

// "Score:" stands at column 63 on row 27; the long form moves it one column left.
TEST(LongScores, OnThePanelEndByTheLastColumnAndShortOnesKeepTheirPlace) {
    for (const auto& [score, entry] : {std::pair{"12345678", "Score: 1.234568E+07"},
                                       std::pair{"9999999", " Score: 9999999    "}}) {
        TempDir dir;
        const RunResult run = play_level(dir, std::string("level 3\nscore ") + score + "\n",
                                         "wait 3.5\ntext panel\n");
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string panel = text_row(dir, "panel", 27);
        EXPECT_EQ(panel.substr(47, 14), "Losses: 0     ") << score;
        EXPECT_EQ(panel.substr(61), entry) << score;
    }
}

// A loss of more points than the score has: "Score: 0", nothing of "1000" left.
TEST(LongScores, AScoreThatLosesDigitsLeavesNoneOfTheOldOnes) {
    TempDir dir;
    const RunResult run = play_level(dir, "level 3\nscore 1000\nscore_weight 30\n",
                                     "wait 3.5\ntext before\npress c\nwait 0.5\ntext after\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_row(dir, "before", 27).substr(62), "Score: 1000" + std::string(7, ' '));
    EXPECT_EQ(text_row(dir, "after", 27).substr(62), "Score: 0" + std::string(10, ' '));
}

// From 10,000,000 or more down to less: the old entry began further left and ended further right.
// (Level 60 brings no heart, whose fanfare would take the key.)
TEST(LongScores, ALongScoreThatShrinksLeavesNothingEitherSide) {
    TempDir dir;
    const RunResult run = play_level(dir, "level 60\nscore 10001229\nscore_weight 30\n",
                                     "wait 3.5\ntext before\npress c\nwait 0.5\ntext after\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_row(dir, "before", 27).substr(61), "Score: 1.000123E+07");
    EXPECT_EQ(text_row(dir, "after", 27).substr(61), " Score: 9999999    ");
}

TEST(LongScores, OnTheBoardStayInsideItsFrame) {
    TempDir dir;
    std::string board = "Ann\r\n 1.234568E+07 \r\n 1000 \r\nBob\r\n 12500 \r\n 14 \r\n";
    for (int place = 3; place <= 10; ++place) board += "-\r\n 0 \r\n 0 \r\n";
    write_file(dir / "tundott.dat", board);
    const RunResult run = run_game_script(dir, "wait 2\npress d\nwait 0.5\npress b\nwait 1\n"
                                               "text board\nshot board\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The frame's right side is x = 470, in column 59; the long score ends in column 58.
    EXPECT_EQ(text_row(dir, "board", 13).substr(24, 34), "Ann             1000  1.234568E+07");
    EXPECT_EQ(text_row(dir, "board", 14).substr(24, 29), "Bob              14    12500 ");
    EXPECT_TRUE(line_whole(read_file(dir / "board.fb"), 470, 120, 370, border_colour));
}

// Two players: both lines keep one set of columns; a long score moves them left only as far as
// it needs, inside the box, and nothing overlaps.
TEST(LongScores, OnTheTwoPlayerStatusScreenStayInsideItsBox) {
    TempDir dir;
    const RunResult run = play_level(dir, "level 500\nlives 30\nscore 12345678\nplayer_count 2\n",
                                     "wait 2\ntext status\nshot status\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_row(dir, "status", 23).substr(12, 54),
              "  Player 1  -  Level: 500 Life: 30 Score: 1.234568E+07");
    EXPECT_EQ(text_row(dir, "status", 25).substr(12, 54),
              "  Player 2  -  Level: 0   Life: 0  Score: 0           ");
    const std::string frame = read_file(dir / "status.fb");
    EXPECT_TRUE(line_whole(frame, 535, 310, 430, border_colour));
    EXPECT_TRUE(line_whole(frame, 95, 310, 430, border_colour));
}

// The utility menu's frame holds its three items and an empty row under them.
TEST(UtilityMenu, LeavesNoItemOfTheTitleMenuInsideItsFrame) {
    TempDir dir;
    const RunResult run =
        run_game_script(dir, "wait 2\ntext title\npress d\nwait 0.5\ntext menu\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_row(dir, "title", 22).substr(26, 28), "D - Instructions / Utilities");
    EXPECT_EQ(text_row(dir, "menu", 21).substr(26, 28), "C - Read Game Instructions  ");
    EXPECT_EQ(text_row(dir, "menu", 22).substr(25, 30), std::string(30, ' '));
}

} // namespace
