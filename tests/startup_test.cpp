// Start-up through the real executable, in a fresh folder each time.
#include "child_process.h"
#include "run_helpers.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

const std::string empty_saved_games = "0\r\n";

std::string empty_top_ten() {
    std::string lines;
    for (int place = 0; place < 10; ++place) lines += "-\r\n0\r\n0\r\n";
    return lines;
}

RunResult start_game(const TempDir& dir, const std::string& script = "wait 2\ntext title\n") {
    return run_game_script(dir, script);
}

TEST(StartUp, TheFirstStartCreatesBothFilesEmptyAndShowsTheTitle) {
    TempDir dir;
    const RunResult run = start_game(dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir / "tundo44.fil"), empty_saved_games);
    EXPECT_EQ(read_file(dir / "tundott.dat"), empty_top_ten());
    EXPECT_FALSE(std::filesystem::exists(dir / "tundo.tmp"));
    EXPECT_NE(read_file(dir / "title.txt").find("TUNDO"), std::string::npos);
}

TEST(StartUp, FilesThatAreThereAreNeverTouched) {
    TempDir dir;
    write_file(dir / "tundo44.fil", " 0 \r\n");
    write_file(dir / "tundott.dat", "Ann\r\n 12500 \r\n 14 \r\n");
    const auto stamp = std::filesystem::last_write_time(dir / "tundott.dat");
    EXPECT_EQ(start_game(dir).status, 0);
    EXPECT_EQ(read_file(dir / "tundo44.fil"), " 0 \r\n");
    EXPECT_EQ(read_file(dir / "tundott.dat"), "Ann\r\n 12500 \r\n 14 \r\n");
    EXPECT_EQ(std::filesystem::last_write_time(dir / "tundott.dat"), stamp);

    TempDir one_missing;
    write_file(one_missing / "tundott.dat", "x\r\n");
    EXPECT_EQ(start_game(one_missing).status, 0);
    EXPECT_EQ(read_file(one_missing / "tundo44.fil"), empty_saved_games);
    EXPECT_EQ(read_file(one_missing / "tundott.dat"), "x\r\n");
}

TEST(StartUp, AFileThatCannotBeMadeStopsTheProgramAndSaysWhy) {
    TempDir dir;
    write_file(dir / "script.txt", "wait 2\ntext title\n");
    // A full disk: no file may grow.
    ChildProcess game({TUNDO_EXE, "--headless", "--script", "script.txt", "--out", "."},
                      dir.path.string(), [] {
                          ::signal(SIGXFSZ, SIG_IGN);
                          const rlimit nothing{0, 0};
                          ::setrlimit(RLIMIT_FSIZE, &nothing);
                      });
    const int status = game.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_TRUE(game.err().starts_with("tundo: cannot create tundo44.fil: File too large\n"))
        << game.err();
    EXPECT_EQ(game.out(), "") << "nothing was shown";
    EXPECT_FALSE(std::filesystem::exists(dir / "tundo44.fil"));
    EXPECT_FALSE(std::filesystem::exists(dir / "title.txt"));
}

// With nowhere to show a window, SDL would fall back to a driver that shows nothing, and the game
// would run unseen for ever; it says why and ends, and that is all it says: none of the libraries
// SDL tries on the way has its say, whatever XDG_RUNTIME_DIR is. The figures and window tests ask
// for such a driver by name, which is allowed.
TEST(StartUp, WithNoDisplayTheGameSaysSoAndEnds) {
    for (const char* runtime :
         {"XDG_RUNTIME_DIR=\"$PWD/runtime\"", "-u XDG_RUNTIME_DIR", "XDG_RUNTIME_DIR=runtime"}) {
        SCOPED_TRACE(runtime);
        TempDir dir;
        std::filesystem::create_directory(dir / "runtime");
        const RunResult run =
            run_in(dir, std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET "
                                    "-u SDL_VIDEODRIVER ") +
                            runtime + " timeout 30 '" + TUNDO_EXE + "'");
        EXPECT_EQ(run.status, 1) << "124 means it ran on for half a minute";
        EXPECT_EQ(run.err, "tundo: no display to open a window on (is DISPLAY or WAYLAND_DISPLAY "
                           "set?)\n");
    }
}

// Without a sound device the game plays on silent and says so in one line of its own, not after
// the complaints of the sound libraries SDL tried: no sound server answers here, and ALSA knows
// of no card.
TEST(StartUp, WithNoSoundDeviceTheGameSaysSoInOneLine) {
    TempDir dir;
    std::filesystem::create_directory(dir / "runtime");
    write_file(dir / "asound.conf", "");
    write_file(dir / "game.txt", "wait 0.3\n");
    const RunResult run =
        run_in(dir, std::string("env -u SDL_AUDIODRIVER -u DISPLAY -u PIPEWIRE_REMOTE "
                                "SDL_VIDEODRIVER=dummy XDG_RUNTIME_DIR=\"$PWD/runtime\" "
                                "PULSE_SERVER=\"unix:$PWD/none\" "
                                "ALSA_CONFIG_PATH=\"$PWD/asound.conf\" '") +
                        TUNDO_EXE + "' --replay game.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.starts_with("tundo: no sound, the game plays on silent: ")) << run.err;
    EXPECT_EQ(lines_of(run.err).size(), 1u) << run.err;
}

} // namespace
