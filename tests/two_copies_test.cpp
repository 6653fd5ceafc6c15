// Two copies of the game in one folder: each change of a data file is a locked read-modify-write,
// so copies that enter the top ten or save a game at the same moment both keep their entry, and a
// copy that cannot get the lock tells the player and loses nothing.
#include "child_process.h"
#include "run_helpers.h"

#include "machine/file_lock.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string old_board() {
    std::string text = "Ann\r\n 31000 \r\n 22 \r\nBob\r\n 900 \r\n 3 \r\n";
    for (int place = 3; place <= 10; ++place) text += "-\r\n 0 \r\n 0 \r\n";
    return text;
}

std::string old_games() {
    std::string text = " 1 \r\nGame 1\r\n 1 \r\n";
    for (int field = 1; field <= 30; ++field) text += field == 1 ? " 4 \r\n" : " 0 \r\n";
    return text + " 1 \r\n";
}

struct Race {
    const char* name;
    const char* setup; // setup.txt of the store harness, which both copies read
    const char* data_file;
    const char* old_entry; // a line of the file before, which stays
    // Each copy's keys, with its own entry.
    std::string (*script)(const std::string& entry);
};

void PrintTo(const Race& race, std::ostream* out) {
    *out << race.name;
}

// A failed write would be answered too, and the game would go on; every key of a copy that
// worked after its last prompt is left unread.
std::string enter_the_top_ten(const std::string& name) {
    return "wait 0.2\npress Shift\nwait 0.2\ntype " + name +
           "\npress Enter\nwait 0.5\npress y\nwait 0.5\npress y\nwait 0.5\n";
}

std::string save_a_game(const std::string& description) {
    return "wait 0.2\npress 3\nwait 0.3\npress y\nwait 0.5\npress a\nwait 0.3\ntype " +
           description + "\npress Enter\nwait 0.5\npress y\nwait 0.5\npress n\nwait 0.5\n";
}

const Race races[] = {
    {"EnterTheTopTen", "game_over 14 12500", "tundott.dat", "Ann", enter_the_top_ten},
    {"SaveAGame", "save 7 10500", "tundo44.fil", "Game 1", save_a_game},
};

class TwoCopies : public testing::TestWithParam<Race> {
  protected:
    void reset() {
        write_file(dir_ / "setup.txt", GetParam().setup);
        write_file(dir_ / "tundott.dat", old_board());
        write_file(dir_ / "tundo44.fil", old_games());
    }

    ChildProcess start(const std::string& entry) {
        const std::string script = dir_ / (entry + ".txt");
        write_file(script, GetParam().script(entry));
        const std::string out = dir_ / ("out-" + entry);
        std::filesystem::create_directories(out);
        return ChildProcess({TUNDO_STORE_EXE, "--headless", "--script", script, "--out", out},
                            dir_.path.string());
    }

    TempDir dir_;
};

// Both copies are held at the start of the operation and let go together, many times over.
TEST_P(TwoCopies, AtTheSameMomentBothKeepTheirEntry) {
    constexpr int rounds = 40;
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        reset();
        ChildProcess alpha = start("Alpha");
        ChildProcess bravo = start("Bravo");
        alpha.read_until("ready\n");
        bravo.read_until("ready\n");
        alpha.release_input();
        bravo.release_input();
        for (ChildProcess* copy : {&alpha, &bravo}) {
            const int status = copy->wait();
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << copy->err();
            EXPECT_EQ(copy->err(), "");
            EXPECT_NE(copy->out().find("returned"), std::string::npos);
        }
        const std::string data = "\n" + read_file(dir_ / GetParam().data_file);
        for (const char* entry : {"Alpha", "Bravo", GetParam().old_entry})
            EXPECT_NE(data.find(std::string("\n") + entry + "\r\n"), std::string::npos)
                << entry << " lost:\n"
                << data;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "tundo.tmp"));
        EXPECT_FALSE(std::filesystem::exists(dir_ / "tundott.tmp"));
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, TwoCopies, testing::ValuesIn(races),
                         [](const testing::TestParamInfo<Race>& info) {
                             return std::string(info.param.name);
                         });

// A copy that holds the lock all the while: the other waits a few seconds, then says so, keeps
// the old file and goes on without the save. So too when the lock file is removed meanwhile, and
// the other copy makes a new one.
class LockHeld : public testing::TestWithParam<bool> {};

TEST_P(LockHeld, ACopyThatCannotGetTheLockTellsThePlayerAndLosesNothing) {
    TempDir dir;
    write_file(dir / "setup.txt", "save 7 10500");
    write_file(dir / "tundott.dat", old_board());
    write_file(dir / "tundo44.fil", old_games());
    write_file(dir / "script.txt", "wait 0.2\npress 3\nwait 0.3\npress y\nwait 0.5\npress a\n"
                                   "wait 0.3\ntype Bravo\npress Enter\nwait 1\ntext failed\n"
                                   "press x\nwait 0.5\ntext asked\npress n\nwait 0.5\n");
    const FileLock other_copy((dir / "tundo.lock").c_str(), std::chrono::milliseconds(0));
    ASSERT_EQ(other_copy.error(), 0);
    if (GetParam()) std::filesystem::remove(dir / "tundo.lock");
    ChildProcess copy(
        {TUNDO_STORE_EXE, "--headless", "--script", dir / "script.txt", "--out", dir.path.string()},
        dir.path.string());
    const int status = copy.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << copy.err();
    EXPECT_EQ(copy.err(), "tundo: cannot write tundo44.fil: another copy of the game held "
                          "tundo.lock for 5 seconds\n");
    EXPECT_NE(copy.out().find("returned"), std::string::npos);
    EXPECT_EQ(read_file(dir / "tundo44.fil"), old_games());
    EXPECT_EQ(text_row(dir, "failed", 21).substr(20, 24), "Could not save the game:");
    EXPECT_EQ(text_row(dir, "failed", 22).substr(20, 32), "another TUNDO is using the files");
    EXPECT_EQ(text_row(dir, "asked", 23).substr(20, 38), "Would you like to try again?  (Y or N)");
}

INSTANTIATE_TEST_SUITE_P(TwoCopies, LockHeld, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "LockFileRemoved" : "LockFileThere";
                         });

} // namespace
