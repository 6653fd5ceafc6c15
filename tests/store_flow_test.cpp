// The scoreboard and the saved games through the real executables, in a fresh folder.
#include "run_helpers.h"

#include "machine/file_lock.h"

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

// Old game i: "Game i", one player on level i.
std::string old_games(int count, int bad_record) {
    std::string text = " " + std::to_string(count) + " \r\n";
    for (int i = 1; i <= count; ++i) {
        text += "Game " + std::to_string(i) + "\r\n 1 \r\n " + std::to_string(i) + " \r\n";
        for (int field = 2; field <= 30; ++field)
            text += i == bad_record && field == 6 ? "abc\r\n" : " 0 \r\n";
        text += " 1 \r\n";
    }
    return text;
}

// A record with a field that is no number is passed over, the records after it still listed;
// deleting another keeps them, and the file as it was is kept beside it.
TEST(StoreFlow, ADamagedRecordCostsNoOtherRecord) {
    TempDir dir;
    const std::string damaged = old_games(3, 2);
    write_file(dir / "tundo44.fil", damaged);
    const RunResult run = run_tundo(dir, "press a\nwait 0.5\npress b\nwait 0.5\ntext list\n"
                                         "press d\nwait 0.3\npress y\nwait 0.5\ntext after\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_row(dir, "list", 8).substr(20, 6), "Game 1");
    EXPECT_EQ(text_row(dir, "list", 9).substr(20, 6), "Game 3");
    EXPECT_EQ(text_row(dir, "after", 8).substr(20, 6), "Game 3");
    const std::vector<std::string> file = lines_of(read_file(dir / "tundo44.fil"));
    ASSERT_EQ(file.size(), 34u);
    EXPECT_EQ(file[0], " 1 \r");
    EXPECT_EQ(file[1], "Game 3\r");
    EXPECT_EQ(read_file(dir / "tundo44.fil.damaged"), damaged);
    EXPECT_EQ(run.err, "tundo: tundo44.fil could not be read whole; its bytes are kept in "
                       "tundo44.fil.damaged\n");
}

std::string board_with_third_score(const std::string& third) {
    std::string text;
    for (int place = 1; place <= 10; ++place)
        text += "P" + std::to_string(place) + "\r\n" +
                (place == 3 ? third : " " + std::to_string((11 - place) * 1000) + " ") + "\r\n " +
                std::to_string(11 - place) + " \r\n";
    return text;
}

// A place whose score is no number shows empty, every later place still shown; erasing the
// board keeps the file as it was beside it.
TEST(StoreFlow, ADamagedPlaceCostsNoOtherPlace) {
    TempDir dir;
    const std::string damaged = board_with_third_score("abc");
    write_file(dir / "tundott.dat", damaged);
    const RunResult run = run_tundo(dir, "press d\nwait 0.5\npress b\nwait 1\ntext board\n"
                                         "press x\nwait 1\npress d\nwait 0.5\npress a\nwait 0.3\n"
                                         "press y\nwait 0.5\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_row(dir, "board", 14).substr(24, 28), "P2               9     9000 ");
    EXPECT_EQ(text_row(dir, "board", 15).substr(24, 28), "                 0     0    ");
    EXPECT_EQ(text_row(dir, "board", 16).substr(24, 28), "P4               7     7000 ");
    EXPECT_EQ(text_row(dir, "board", 22).substr(24, 28), "P10              1     1000 ");
    EXPECT_EQ(read_file(dir / "tundott.dat.damaged"), damaged);
    EXPECT_EQ(lines_of(read_file(dir / "tundott.dat")).at(0), " \r");
}

// A newcomer takes its place among the places that could be read; the tenth gives way.
TEST(StoreFlow, ANewcomerOnADamagedBoardKeepsEveryOtherPlace) {
    TempDir dir;
    const std::string damaged = board_with_third_score("abc");
    write_file(dir / "tundott.dat", damaged);
    write_file(dir / "setup.txt", "game_over 14 9500");
    const RunResult run = run_script_with(
        TUNDO_STORE_EXE, dir,
        "wait 0.2\npress Shift\nwait 0.2\ntype Newcomer\npress Enter\nwait 0.5\npress y\n");
    EXPECT_EQ(run.status, 0) << run.err;
    std::string names;
    for (const std::string& line : lines_of(read_file(dir / "tundott.dat")))
        if (!line.empty() && line[0] != ' ') names += line.substr(0, line.size() - 1) + ",";
    EXPECT_EQ(names, "P1,Newcomer,P2,,P4,P5,P6,P7,P8,P9,");
    EXPECT_EQ(lines_of(read_file(dir / "tundott.dat")).at(9), "\r") << "the damaged place empty";
    EXPECT_EQ(read_file(dir / "tundott.dat.damaged"), damaged);
}

// A board that cannot be erased says so under the utility menu's question, and its "Press any
// key." stands alone on the row of the title's credit line, which comes back with the title.
TEST(StoreFlow, AFailedEraseOfTheBoardIsToldOverNothingOfTheTitle) {
    TempDir dir;
    const std::string board = "Ann\r\n 12500 \r\n 14 \r\n";
    write_file(dir / "tundott.dat", board);
    write_file(dir / "tundo44.fil", "0\r\n");
    const FileLock other_copy((dir / "tundo.lock").c_str(), std::chrono::milliseconds(0));
    ASSERT_EQ(other_copy.error(), 0);
    const RunResult run = run_tundo(dir, "text title\npress d\nwait 0.5\npress a\nwait 0.5\n"
                                         "press y\nwait 1\ntext failed\npress x\nwait 2\n"
                                         "text again\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir / "tundott.dat"), board);
    EXPECT_EQ(text_row(dir, "failed", 28).substr(13, 61),
              "Could not erase the Top Ten: another TUNDO is using the files");
    EXPECT_EQ(text_row(dir, "failed", 29).substr(1, 78),
              std::string(12, ' ') + "Press any key." + std::string(52, ' '));
    EXPECT_EQ(text_row(dir, "again", 29), text_row(dir, "title", 29));
    EXPECT_NE(text_row(dir, "title", 29).find("Rebuilt for Linux"), std::string::npos);
}

} // namespace
