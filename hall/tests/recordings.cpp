#include "recordings.h"

#include "tests/run_helpers.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::string record_script(const std::string& script) {
    TempDir dir;
    write_file(dir / "script.txt", script);
    const RunResult run = run_in(dir, std::string("'") + TUNDO_EXE +
                                          "' --headless --script script.txt --out . --record "
                                          "r.tundorec --fb-only");
    EXPECT_EQ(run.status, 0) << run.err;
    return read_file(dir / "r.tundorec");
}

std::string quick_game(int seconds) {
    char start[32];
    std::snprintf(start, sizeof start, "start 10:%02d:%02d\n", seconds / 60 % 60, seconds % 60);
    return record_script(std::string(start) +
                         "wait 2\npress a\nwait 0.5\npress a\nwait 0.5\npress 5\nwait 0.5\n"
                         "press y\nwait 1\npress Space\nwait 1\npress Left\nwait 0.7\npress Up\n"
                         "wait 2\npress q\nwait 4\npress n\nwait 1\n");
}

std::vector<std::string> quick_games(int count) {
    std::vector<std::string> games(static_cast<std::size_t>(count));
    constexpr int at_once = 6;
    for (int first = 0; first < count; first += at_once) {
        std::vector<std::future<std::string>> making;
        for (int n = first; n < std::min(count, first + at_once); ++n)
            making.push_back(std::async(std::launch::async, [n] { return quick_game(n); }));
        for (std::size_t i = 0; i < making.size(); ++i)
            games[std::size_t(first) + i] = making[i].get();
    }
    return games;
}

std::string bot_presses(int levels, int difficulty, const std::string& seed_time) {
    TempDir dir;
    const RunResult run =
        run_in(dir, std::string("'") + TUNDO_BOT_EXE + "' --tundo '" + TUNDO_EXE + "' --levels " +
                        std::to_string(levels) + " --difficulty " + std::to_string(difficulty) +
                        " --seed-time " + seed_time + " --out bot");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    return presses_of(read_file(dir / "bot/bot-script.txt"));
}

std::string named_game(const std::string& name) {
    return record_script(bot_presses(2) + "wait 3\npress Space\nwait 8\npress q\nwait 5\ntype " +
                         name + "\nwait 1\npress Enter\nwait 4\n");
}

std::string recording_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

namespace {

std::string stamp_of(const char* program) {
    struct stat status {};
    stat(program, &status);
    return std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec) +
           "-" + std::to_string(status.st_size);
}

} // namespace

std::string kept_recording(const std::string& name, const std::function<std::string()>& make) {
    const std::filesystem::path folder =
        std::filesystem::path(TUNDO_BINARY_DIR) / "hall-test-games";
    std::filesystem::create_directories(folder);
    const std::string path =
        (folder / (name + "-" + stamp_of(TUNDO_EXE) + "-" + stamp_of(TUNDO_BOT_EXE) + ".tundorec"))
            .string();
    // One test process makes it while the others wait for it.
    const int lock = open((folder / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    flock(lock, LOCK_EX);
    std::string recording = read_file(path);
    if (recording.empty()) {
        recording = make();
        // The one made by an earlier game or bot goes.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().starts_with(name + "-"))
                std::filesystem::remove(entry.path());
        write_file(path + ".new", recording);
        std::filesystem::rename(path + ".new", path);
    }
    flock(lock, LOCK_UN);
    close(lock);
    return recording;
}
