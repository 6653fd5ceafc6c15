// The scoreboard and the saved games through the real executables, in a fresh folder.
#include "run_helpers.h"

#include <gtest/gtest.h>

namespace {

RunResult run_tundo(const TempDir& dir, const std::string& script) {
    return run_game_script(dir, "wait 2\n" + script);
}

TEST(StoreFlow, TheUtilityMenuShowsTheBoard) {
    TempDir dir;
    write_file(dir / "tundott.dat", "Ann\r\n 12500 \r\n 14 \r\n");
    const RunResult run = run_tundo(dir, "press d\nwait 0.5\npress b\nwait 1\ntext board\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(text_row(dir, "board", 9).find("THE BEST PLAYERS OF ALL TIME"), std::string::npos);
    EXPECT_EQ(text_row(dir, "board", 13).substr(24, 28), "Ann              14    12500");
}

TEST(StoreFlow, AGameSavedWithAHeartIsContinuedFromTheMenu) {
    TempDir dir;
    // Level 7 with a heart: at the first stop, H, 3, yes, a new game described as "Dark run",
    // then go on playing, which leaves the level to be played again.
    write_file(dir / "setup.txt",
               "level 7\nhearts 1\nscore 10500\ndifficulty 5\nscore_weight 4.5\n");
    const RunResult saved = run_script_with(
        TUNDO_LEVEL_EXE, dir,
        "wait 3.5\npress h\nwait 0.3\npress 3\nwait 0.3\npress y\nwait 0.5\npress a\n"
        "wait 0.3\ntype Dark run\npress Enter\nwait 0.5\npress y\nwait 0.5\n");
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(saved.out.find("returned"), std::string::npos);
    const std::vector<std::string> file = lines_of(read_file(dir / "tundo44.fil"));
    ASSERT_EQ(file.size(), 34u);
    EXPECT_EQ(file[0], " 1 \r");
    EXPECT_EQ(file[1], "Dark run\r");
    EXPECT_EQ(file[3], " 7 \r");

    // From the title: one player, continue a saved game, play the highlighted one.
    const RunResult loaded =
        run_tundo(dir, "press a\nwait 0.5\npress b\nwait 0.5\ntext list\npress p\nwait 1\n"
                       "text card\nstate card\n");
    EXPECT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(text_row(dir, "list", 8).substr(20, 8), "Dark run");
    EXPECT_EQ(text_row(dir, "card", 12).substr(35, 8), "LEVEL 7 ");
    const std::string card = read_file(dir / "card.json");
    EXPECT_EQ(state_number(card, "level"), 7);
    EXPECT_EQ(state_number(card, "hearts"), 0) << "the heart was spent on the save";
    EXPECT_EQ(state_number(card, "score"), 10500);
}

} // namespace
