// Recorded games, through the real executable: a game played in the window and recorded, the
// recording played back in the window and headless, all three the very same game.
#include "run_helpers.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const std::string window_env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ";
const char* const outputs = "shot final\ntext final\nstate final\n";

std::string tundo() {
    return std::string("'") + TUNDO_EXE + "'";
}

// A new game at difficulty 5, its level card, and a turn or two of its first level.
const char* const game =
    "start 10:15:30.25\nwait 2\npress a\nwait 0.5\npress a\nwait 0.5\npress 5\nwait 0.5\n"
    "press y\nwait 1\npress Space\nwait 1\npress Left\nwait 0.7\npress Up\nwait 0.4\npress Shift\n"
    "wait 0.3\n";

TEST(Replay, ARecordedGamePlaysTheSameInTheWindowAndHeadless) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "played");
    std::filesystem::create_directories(dir.path / "replayed");
    std::filesystem::create_directories(dir.path / "headless");
    write_file(dir / "game.txt", std::string(game) + outputs);

    // The window plays the game as its keyboard would, and records what it was given.
    const RunResult played =
        run_in(dir, window_env + tundo() + " --replay game.txt --record recorded.txt --out played");
    ASSERT_EQ(played.status, 0) << played.err;
    const std::string recorded = read_file(dir / "recorded.txt");
    EXPECT_NE(recorded.find("start 36930.250000000\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("press Left\n"), std::string::npos);
    EXPECT_NE(recorded.find("press Shift\n"), std::string::npos);

    write_file(dir / "recorded-out.txt", recorded + outputs);
    const RunResult replayed =
        run_in(dir, window_env + tundo() + " --replay recorded-out.txt --out replayed");
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    const RunResult headless =
        run_in(dir, tundo() + " --headless --script recorded-out.txt --out headless");
    ASSERT_EQ(headless.status, 0) << headless.err;

    for (const char* file : {"final.fb", "final.txt", "final.json"}) {
        const std::string original = read_file(dir / (std::string("played/") + file));
        EXPECT_FALSE(original.empty()) << file;
        EXPECT_EQ(read_file(dir / (std::string("replayed/") + file)), original) << file;
        EXPECT_EQ(read_file(dir / (std::string("headless/") + file)), original) << file;
    }
    EXPECT_GE(state_number(read_file(dir / "played/final.json"), "turn_count"), 1)
        << "the snake has turned in the level";
}

// SDL turns the signal into the window's close event, as the window manager's close button.
TEST(Replay, ClosingTheWindowLeavesACompletePlayableRecording) {
    TempDir dir;
    write_file(dir / "game.txt", std::string(game) + "wait 60\n");
    const std::string command = "cd '" + dir.path.string() + "' && exec env " + window_env +
                                tundo() + " --replay game.txt --record recorded.txt";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(5));
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const std::string recorded = read_file(dir / "recorded.txt");
    EXPECT_NE(recorded.find("press y\n"), std::string::npos) << recorded;
    EXPECT_TRUE(recorded.ends_with("\nend\n"));
    const std::size_t results = recorded.find("\nresult 1 ");
    ASSERT_NE(results, std::string::npos) << recorded;
    EXPECT_EQ(recorded.rfind("wait ", results), recorded.rfind('\n', results - 1) + 1)
        << "the wait up to the close comes before the result";
    write_file(dir / "recorded-out.txt", recorded + "state final\n");
    std::filesystem::create_directories(dir.path / "out");
    const RunResult headless =
        run_in(dir, tundo() + " --headless --script recorded-out.txt --out out");
    EXPECT_EQ(headless.status, 0) << headless.err;
    EXPECT_EQ(headless.err.find("before the end of the script"), std::string::npos);
    const double seconds = state_number(read_file(dir / "out/final.json"), "emulated_ns") / 1e9;
    EXPECT_GT(seconds, 4);
    EXPECT_LT(seconds, 8);
}

// A disk that fills takes the part of a line it had room for; the recording gives it back, so
// the file ends at its last whole line and plays. `ulimit -f 1` allows 512 bytes a file, and a
// file-size limit, unlike a full disk, signals the writer: ignored, the write fails as on a full
// disk.
TEST(Replay, ARecordingCutShortByAFullDiskEndsAtItsLastWholeLine) {
    TempDir dir;
    std::string keys = "start 10:15:30.25\n";
    for (int n = 0; n < 30; ++n) keys += "wait 0.02\npress Shift\n";
    write_file(dir / "game.txt", keys);
    const std::string replay = window_env + tundo() + " --replay game.txt --record ";
    const RunResult whole = run_in(dir, replay + "whole.txt");
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::string recorded = read_file(dir / "whole.txt");
    ASSERT_GT(recorded.size(), 512u);
    ASSERT_NE(recorded[511], '\n') << "the limit falls inside a line";

    // The second run starts from the same files as the first, at another time of day.
    std::filesystem::remove(dir.path / "tundott.dat");
    std::filesystem::remove(dir.path / "tundo44.fil");
    const RunResult full = run_in(dir, "trap '' XFSZ; ulimit -f 1; " + replay + "cut.txt");
    EXPECT_EQ(full.status, 0) << full.err;
    EXPECT_EQ(full.err, "tundo: recording to cut.txt stopped: File too large\n");
    const std::regex date("\ndate [^\n]*\n");
    const std::string cut = std::regex_replace(read_file(dir / "cut.txt"), date, "\ndate\n");
    EXPECT_EQ(cut, std::regex_replace(recorded.substr(0, recorded.rfind('\n', 511) + 1), date,
                                      "\ndate\n"));

    const RunResult headless = run_in(dir, tundo() + " --headless --script cut.txt --out .");
    EXPECT_EQ(headless.status, 0) << headless.err;
    EXPECT_EQ(headless.err, "");
}

// A recording cut inside its last line, by a kill or a copy cut short, plays to its last whole
// line, says where it ends, and ends as a whole recording does.
TEST(Replay, ARecordingCutInsideALinePlaysToThereAndSaysSo) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "replayed");
    std::filesystem::create_directories(dir.path / "headless");
    const std::string kept = "start 10:15:30.25\nwait 2\npress a\nwait 0.5\nstate final\n";
    write_file(dir / "cut.txt", kept + "pre");
    write_file(dir / "kept.txt", kept);
    const RunResult replayed =
        run_in(dir, window_env + tundo() + " --replay cut.txt --out replayed");
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.err, "tundo: the recording ends at line 6, cut short\n");
    const RunResult headless =
        run_in(dir, tundo() + " --headless --script kept.txt --out headless");
    ASSERT_EQ(headless.status, 0) << headless.err;
    EXPECT_EQ(read_file(dir / "replayed/final.json"), read_file(dir / "headless/final.json"));
    EXPECT_FALSE(read_file(dir / "replayed/final.json").empty());
}

} // namespace
