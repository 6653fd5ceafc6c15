// The desktop's tundo --submit, the real game sending to a real hall: the run's address
// printed, the last game kept in the data folder sent by default, and a refusal or a hall that
// does not answer told with status 1.
#include "hall_harness.h"
#include "recordings.h"

#include <gtest/gtest.h>

namespace {

RunResult submit(const TempDir& dir, const std::string& options) {
    return run_in(dir, std::string("'") + TUNDO_EXE + "' --submit " + options);
}

TEST(HallSubmit, TheGameSendsARecordingAndPrintsTheRunsAddress) {
    MAKE_HALL_DATABASE(database, Backing::sqlite);
    HallProcess hall(*database);
    ASSERT_EQ(hall.failure(), "");
    const std::string url = "http://127.0.0.1:" + std::to_string(hall.port());
    TempDir dir;
    write_file(dir / "game.tundorec", quick_game(0));
    const RunResult sent = submit(dir, "game.tundorec --hall " + url + "/");
    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(sent.out, "game.tundorec: run 1, to be verified\n" + url + "/hall?run=1\n");
    EXPECT_EQ(hall.get("/api/runs/1/recording").text, read_file(dir / "game.tundorec"));

    // The last game the window kept, from the data folder named, as the file given.
    std::filesystem::create_directories(dir.path / "data");
    write_file(dir / "data/last-game.tundorec", quick_game(1));
    const RunResult last = submit(dir, "--hall=" + url + " --data-dir data");
    EXPECT_EQ(last.status, 0) << last.err;
    EXPECT_EQ(last.out, "data/last-game.tundorec: run 2, to be verified\n" + url + "/hall?run=2\n");
    const RunResult again = submit(dir, "data/last-game.tundorec --hall " + url);
    EXPECT_EQ(again.out, "data/last-game.tundorec: run 2, sent before\n" + url + "/hall?run=2\n");

    write_file(dir / "notes.txt", "not a game\n");
    const RunResult refused = submit(dir, "notes.txt --hall " + url);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "tundo: the hall refused the recording (400): not a recording: its "
                           "first line is not 'tundo-recording 1'\n");
    const RunResult missing = submit(dir, "none.tundorec --hall " + url);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "tundo: cannot read the recording none.tundorec\n");

    hall.kill(SIGTERM);
    hall.wait();
    const RunResult unreachable = submit(dir, "game.tundorec --hall " + url);
    EXPECT_EQ(unreachable.status, 1);
    EXPECT_TRUE(unreachable.err.starts_with("tundo: cannot reach the hall at " + url + ": "))
        << unreachable.err;
}

} // namespace
