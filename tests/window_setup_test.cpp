// The window's options: the command line over the settings file over the defaults, and what the
// player changes written back to the file; through the real executable, a bad file never stops
// the game and starting alone never makes one.
#include "app/window_setup.h"
#include "environment.h"
#include "run_helpers.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// One row of the table: the settings file's text and the command line's settings, then the values
// expected of window_options. The order of the fields matters, as the rows fill them by position.
// The volume is the one to be heard, so a mute shows as 0.
struct SetupCase {
    const char* what;
    const char* file; // nullptr: no file
    WindowSettings given;
    bool fullscreen;
    int scale;
    bool smooth;
    int volume;
    bool pause_when_inactive;
};

// A command line that gives only sound options: std::nullopt stands for one not given, and the
// other settings keep their initial state.
WindowSettings sound_given(std::optional<int> volume, std::optional<bool> mute) {
    WindowSettings given;
    given.volume = volume;
    given.mute = mute;
    return given;
}

TEST(WindowSetup, TheCommandLineOverTheFileOverTheDefaults) {
    // Each value differs from its default (false, 0, false, 50, true), so a line that was passed
    // over would show.
    const char* everything = "fullscreen = true\nscale = 2\nsmooth = yes\nvolume = 30\n"
                             "pause_when_inactive = false\n";
    // Mute and volume are settled together: a file with volume 30 and mute gives 0, but 70 on the
    // command line over a muting file gives 70. A scale of "big" falls back to 0 while the volume
    // of 20 beside it still counts.
    const SetupCase cases[] = {
        {"no file", nullptr, {}, false, 0, false, 50, true},
        {"the file", everything, {}, true, 2, true, 30, false},
        {"the command line", everything, WindowSettings{false, 4, false, 80, std::nullopt, true},
         false, 4, false, 80, true},
        {"the file's mute", "volume = 30\nmute = true\n", {}, false, 0, false, 0, true},
        {"a volume given is heard though the file mutes", "mute = true\n",
         sound_given(70, std::nullopt), false, 0, false, 70, true},
        {"--mute over the file's volume", "volume = 30\n", sound_given(std::nullopt, true), false,
         0, false, 0, true},
        {"a bad line leaves the others", "scale = big\nvolume = 20\n", WindowSettings{}, false, 0,
         false, 20, true},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each row, so that no row reads the file of the one before.
        TempDir dir;
        ScopedEnvironment environment;
        environment.set("XDG_CONFIG_HOME", dir.path.string());
        if (c.file) {
            std::filesystem::create_directory(dir.path / "tundo");
            write_file(dir / "tundo/tundo.conf", c.file);
        }
        LaunchOptions options;
        options.window = c.given;
        const WindowOptions window = window_options(options);
        EXPECT_EQ(window.fullscreen, c.fullscreen);
        EXPECT_EQ(window.scale, c.scale);
        EXPECT_EQ(window.smooth, c.smooth);
        EXPECT_EQ(window.volume, c.volume);
        EXPECT_EQ(window.pause_when_inactive, c.pause_when_inactive);
    }
}

TEST(WindowSetup, TurnKeysComeFromTheFileAndChangesGoBackToIt) {
    TempDir dir;
    ScopedEnvironment environment;
    environment.set("XDG_CONFIG_HOME", dir.path.string());
    const WindowOptions without = window_options({});
    EXPECT_EQ(without.turn_keys,
              (TurnKeys{SDLK_UNKNOWN, SDLK_UNKNOWN, SDLK_UNKNOWN, SDLK_UNKNOWN}));
    // ASSERT, not EXPECT: the calls below need something to call.
    ASSERT_TRUE(without.remember);
    EXPECT_FALSE(std::filesystem::exists(dir / "tundo/tundo.conf")) << "nothing made by reading";
    // The test has made neither the folder nor the file, so this first change has to make both.
    without.remember("fullscreen", "true");
    without.remember("scale", "3");
    // The key lines are added after what remember wrote, so one reading must find both.
    write_file(dir / "tundo/tundo.conf",
               read_file(dir / "tundo/tundo.conf") + "turn_up = w\nturn_left = A\n");
    const WindowOptions with = window_options({});
    EXPECT_TRUE(with.fullscreen);
    EXPECT_EQ(with.scale, 3);
    // The keys stand in the order that puts turn_up first and turn_left third; a capital A gives
    // SDLK_a, and the two not named stay SDLK_UNKNOWN.
    EXPECT_EQ(with.turn_keys, (TurnKeys{SDLK_w, SDLK_UNKNOWN, SDLK_a, SDLK_UNKNOWN}));
}

// Runs the real executable on SDL's dummy drivers, which need no display or sound device. Settings
// must be in place before the call.
RunResult replay_in_the_window(const TempDir& dir) {
    write_file(dir / "game.txt", "wait 1\n");
    return run_in(dir, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(TUNDO_EXE) +
                           "' --replay game.txt");
}

TEST(WindowSetup, StartingMakesNoSettingsFile) {
    TempDir dir;
    const RunResult run = replay_in_the_window(dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Looks for the folder, so that an empty one left behind fails too.
    EXPECT_FALSE(std::filesystem::exists(dir / ".config/tundo"));
}

TEST(WindowSetup, ABadLineIsNamedAndTheGameStarts) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / ".config/tundo");
    // The comment counts as a line, which makes turn_down the third, the number expected in the
    // message.
    write_file(dir / ".config/tundo/tundo.conf", "# mine\nscale = 2\nturn_down = s\nvolume = 0\n");
    const RunResult run = replay_in_the_window(dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("tundo: " + (dir / ".config/tundo/tundo.conf") + ":3: "),
              std::string::npos)
        << run.err;
    // One line in all: the other settings drew no complaint.
    EXPECT_EQ(lines_of(run.err).size(), 1u) << run.err;
}

} // namespace
