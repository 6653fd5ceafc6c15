// Where the game keeps its files: the folder it starts in, or the one an option names, made
// when missing; and where screenshots go.
#include "app/xdg_folders.h"
#include "environment.h"
#include "run_helpers.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The file holds the name, then 12500, then 14, but the board shows the 14 before the 12500.
const std::string ann = "Ann\r\n 12500 \r\n 14 \r\n";
// Shows the board from the utility menu, then erases it.
const std::string board_then_erase = "wait 2\npress d\nwait 0.5\npress b\nwait 1\ntext board\n"
                                     "press x\nwait 1\npress d\nwait 0.5\npress a\nwait 0.3\n"
                                     "press y\nwait 0.5\n";

// The environment goes unquoted in front of the program, so the shell expands $PWD in it and it
// may be a whole `env` command. The outputs go to the folder the run starts in, apart from the
// data folder.
RunResult run_with(const TempDir& dir, const std::string& environment, const std::string& args) {
    write_file(dir / "script.txt", board_then_erase);
    return run_in(dir, environment + " '" + std::string(TUNDO_EXE) +
                           "' --headless --script script.txt --out . " + args);
}

int mode_of(const fs::path& folder) {
    // Zeroed first, so a folder that is missing gives mode 0, which cannot pass for 0700.
    struct stat about {};
    stat(folder.c_str(), &about);
    return about.st_mode & 0777;
}

// The board of the data folder is the one shown and the one rewritten; the folder the game was
// started in, where the script and the outputs are, gets no file of the game's.
TEST(DataFolder, TheOptionsNameTheFolderTheGameReadsAndWrites) {
    // Each case reaches its folder by a different route: the option with a space or an equals
    // sign, the environment variable, or the fallback under the home folder.
    struct Case {
        const char* what;
        const char* environment;
        const char* args;
        const char* folder; // under the test's folder
    };
    const Case cases[] = {
        {"a folder given", "", "--data-dir games/tundo", "games/tundo"},
        {"a folder given whole", "", "--data-dir=\"$PWD/abs\"", "abs"},
        {"the desktop's data folder", "XDG_DATA_HOME=\"$PWD/share\"", "--xdg-data-dir",
         "share/tundo"},
        {"its default under the home folder", "env -u XDG_DATA_HOME HOME=\"$PWD\"",
         "--xdg-data-dir", ".local/share/tundo"},
        {"a relative XDG_DATA_HOME, which the rules ignore", "XDG_DATA_HOME=rel HOME=\"$PWD\"",
         "--xdg-data-dir", ".local/share/tundo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path folder = dir.path / c.folder;
        // Made beforehand because a board must already be in it; a folder the game has to make
        // itself is tested further down.
        fs::create_directories(folder);
        write_file((folder / "tundott.dat").string(), ann);
        const RunResult run = run_with(dir, c.environment, c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(text_row(dir, "board", 13).substr(24, 28), "Ann              14    12500");
        // The erased board must be written back to the same folder it was read from, so its bytes
        // have to differ from the ones put there.
        EXPECT_NE(read_file((folder / "tundott.dat").string()), ann) << "erased";
        EXPECT_EQ(read_file((folder / "tundo44.fil").string()), "0\r\n");
        EXPECT_TRUE(fs::exists(folder / "tundo.lock"));
        // A file here would mean that some part of the game still used the starting folder.
        for (const char* name : {"tundott.dat", "tundo44.fil", "tundo.lock"})
            EXPECT_FALSE(fs::exists(dir.path / name)) << name;
    }
}

// Played in a checkout of its own source, the game's files are ones git ignores: a player's
// board and lock never show as changes.
TEST(DataFolder, AGamePlayedInACheckoutLeavesItsStatusClean) {
    TempDir dir;
    if (run_in(dir, "git --version").status != 0) GTEST_SKIP() << "no git";
    ASSERT_EQ(run_in(dir, "git init -q checkout").status, 0);
    // The checkout gets the project's own ignore rules. The copy is not committed, so it is the
    // one line that the status may show.
    write_file(dir / "checkout/.gitignore", read_file(TUNDO_SOURCE_DIR "/.gitignore"));
    const RunResult run = run_with(dir, "", "--data-dir checkout");
    ASSERT_EQ(run.status, 0) << run.err;
    // Without this, a game that wrote nothing into the checkout would pass as well.
    ASSERT_TRUE(fs::exists(dir.path / "checkout/tundo.lock"));
    // -uall names each untracked file instead of only the folder that holds it.
    const RunResult status = run_in(dir, "git -C checkout status --porcelain -uall");
    ASSERT_EQ(status.status, 0) << status.err;
    EXPECT_EQ(status.out, "?? .gitignore\n");
}

TEST(DataFolder, AMissingFolderIsMadePrivateToTheUser) {
    TempDir dir;
    const RunResult run = run_with(dir, "XDG_DATA_HOME=\"$PWD/new/share\"", "--xdg-data-dir");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir / "new/share/tundo/tundo44.fil"), "0\r\n");
    // The parents made on the way must be as private as the last folder, so all three are checked.
    for (const char* made : {"new", "new/share", "new/share/tundo"})
        EXPECT_EQ(mode_of(dir.path / made), 0700) << made;
}

TEST(DataFolder, WithoutAnOptionTheFilesStayWhereTheGameStarts) {
    TempDir dir;
    write_file(dir / "tundott.dat", ann);
    // The variable is set but no option asks for it, so it must have no effect: the board comes
    // from the starting folder and `share` is not made.
    const RunResult run = run_with(dir, "XDG_DATA_HOME=\"$PWD/share\"", "");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_row(dir, "board", 13).substr(24, 28), "Ann              14    12500");
    EXPECT_FALSE(fs::exists(dir.path / "share"));
}

TEST(DataFolder, AFolderThatCannotBeMadeEndsTheGameWithTheReason) {
    TempDir dir;
    // An ordinary file where a parent folder should be makes creating the folder fail whoever runs
    // the test, even a user whom permissions would not stop.
    write_file(dir / "file", "");
    const RunResult run = run_with(dir, "", "--data-dir file/tundo");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("tundo: cannot keep the game's files in file/tundo: Not a directory"),
              std::string::npos)
        << run.err;
    // The script would write this file, so its absence shows that the game ended before playing
    // any of it.
    EXPECT_FALSE(fs::exists(dir / "board.txt"));
}

// The outputs' folder is made when missing, as the data folder is, for a headless run and for a
// replay alike.
TEST(OutputFolder, IsMadeWhenMissing) {
    for (const char* run_kind : {"--headless --script", "--replay"}) {
        SCOPED_TRACE(run_kind);
        // A new folder for each kind of run, or the second would find the output folder that the
        // first one made.
        TempDir dir;
        write_file(dir / "script.txt", "wait 0.5\nshot title\n");
        // SDL's dummy drivers let the replay run on a machine without a display or a sound device.
        const RunResult run =
            run_in(dir, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(TUNDO_EXE) +
                            "' " + run_kind + " script.txt --out shots/today --fb-only");
        ASSERT_EQ(run.status, 0) << run.err;
        // One byte for each pixel of the 640 by 480 screen, 307200 in all.
        EXPECT_EQ(fs::file_size(dir.path / "shots/today/title.fb"), 640u * 480u);
    }
}

// The variable comes before user-dirs.dirs, and the steps build on each other. While the variable
// names a missing folder, the file still names one that exists, so the empty answer shows that
// there is no falling back from one to the other. Only with the variable unset is the file read,
// and its folder must exist too.
TEST(PicturesFolder, IsTheDesktopsWhenItExists) {
    TempDir dir;
    fs::create_directories(dir.path / "Pictures");
    fs::create_directories(dir.path / "config");
    write_file(dir / "config/user-dirs.dirs",
               "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
               "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    ScopedEnvironment environment;
    environment.set("HOME", dir.path.string());
    environment.set("XDG_CONFIG_HOME", dir / "config");
    environment.set("XDG_PICTURES_DIR", dir / "Pictures");
    EXPECT_EQ(pictures_folder(), dir / "Pictures") << "the variable";
    environment.set("XDG_PICTURES_DIR", dir / "Missing");
    EXPECT_EQ(pictures_folder(), "") << "a variable naming no folder";
    environment.set("XDG_PICTURES_DIR", std::nullopt);
    EXPECT_EQ(pictures_folder(), dir / "Pictures") << "user-dirs.dirs, $HOME expanded";
    // Removed only now, because the checks above need the folder to exist.
    fs::remove(dir.path / "Pictures");
    EXPECT_EQ(pictures_folder(), "") << "user-dirs.dirs naming no folder";
    environment.set("XDG_CONFIG_HOME", dir / "elsewhere");
    EXPECT_EQ(pictures_folder(), "") << "no user-dirs.dirs";
}

} // namespace
