// The game's command line, through the real executable.
#include "run_helpers.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

// Each test here runs the built game in a fresh temporary folder and judges it from outside, by
// its exit status, its output and the files it leaves. run_tundo puts SDL's dummy video and sound
// drivers in front of the command, so no display or sound device is needed. The path of the
// executable is quoted but args is not, so one string can hold several options. The tests cover
// output that ends without a game, command lines refused with status 2, and accepted ones that
// play a short replay. A tundott.dat that was not there before shows that a game started.
RunResult run_tundo(const TempDir& dir, const std::string& args) {
    return run_in(dir, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(TUNDO_EXE) +
                           "' " + args);
}

TEST(Options, HelpGivesEveryOptionALineAndVersionTheVersion) {
    TempDir dir;
    const RunResult help = run_tundo(dir, "--help");
    EXPECT_EQ(help.status, 0);
    // Each name goes into a regular expression as it stands, which is why the brackets of [FILE]
    // are escaped. It must follow a line break and two spaces and end at a space or line break, so
    // a longer option that begins alike does not match.
    for (const char* option :
         {"--fullscreen",        "--window",      "--scale N",      "--smooth",
          "--renderer KIND",     "--volume N",    "--mute",         "--no-pause-when-inactive",
          "--record FILE",       "--replay FILE", "--headless",     "--script FILE",
          "--out DIR",           "--fb-only",     "--data-dir DIR", "--xdg-data-dir",
          "--submit \\[FILE\\]", "--hall URL",    "-h, --help",     "-V, -v, --version"})
        EXPECT_TRUE(std::regex_search(help.out, std::regex("\n  " + std::string(option) + "[ \n]")))
            << option;
    EXPECT_TRUE(help.out.starts_with("usage: tundo"));
    // It fits a terminal of 80 columns, each option and what it does on one line.
    for (const std::string& line : lines_of(help.out)) {
        // The size is in bytes and leaves out the line break: 80 passes, 81 fails.
        EXPECT_LE(line.size(), 80u) << line;
        // Option lines are indented by two spaces, so a third one marks text wrapped from the line
        // before.
        EXPECT_FALSE(line.starts_with("   ")) << "a second line for an option: " << line;
    }
    EXPECT_EQ(run_tundo(dir, "-h").out, help.out);
    for (const char* form : {"--version", "-V", "-v"}) {
        const RunResult version = run_tundo(dir, form);
        EXPECT_EQ(version.status, 0);
        // regex_match has to cover the whole output, so an extra line or a missing final line
        // break fails. The port's own three numbers are left open, while the game version is fixed
        // at 4.3.
        EXPECT_TRUE(std::regex_match(
            version.out, std::regex("tundo [0-9]+\\.[0-9]+\\.[0-9]+, game version 4\\.3\n")))
            << form << ": " << version.out;
    }
    // All the runs above shared this folder, so a scoreboard left by any one of them would show
    // here.
    EXPECT_FALSE(std::filesystem::exists(dir / "tundott.dat")) << "none starts the game";
}

TEST(Options, BadOnesAreNamedAndGiveStatus2) {
    struct Case {
        const char* args;
        const char* message;
    };
    // The messages are fragments, so a row can give just the part that differs. Numbers are tried
    // right outside their range, as 0 and 9 for 1 to 8, and with a tail, as 2x. Values come both
    // after a space and after an equals sign, and "--volume -1" shows that a value may begin with
    // a dash and still be read as the value.
    const Case cases[] = {
        {"--scale 0", "--scale takes a whole number from 1 to 8, not '0'"},
        {"--scale 9", "--scale takes a whole number from 1 to 8, not '9'"},
        {"--scale two", "not 'two'"},
        {"--scale=2x", "not '2x'"},
        {"--scale", "--scale needs a value"},
        {"--volume 101", "--volume takes a whole number from 0 to 100, not '101'"},
        {"--volume -1", "not '-1'"},
        {"--mute=yes", "--mute takes no value"},
        {"--renderer fast", "--renderer takes auto, software or accelerated, not 'fast'"},
        {"--renderer=Software", "not 'Software'"},
        {"--renderer", "--renderer needs a value"},
        {"--fullscreen --window", "--fullscreen and --window exclude each other"},
        {"--headless --script s --out . --fullscreen", "--fullscreen goes with a window"},
        {"--verify r.tundorec --out .", "--verify FILE goes alone"},
        {"--submit r.tundorec", "--submit and --hall URL go together"},
        {"--hall http://127.0.0.1:8080/", "--submit and --hall URL go together"},
        {"--submit --hall http://127.0.0.1:8080/ --verify r.tundorec", "--submit goes alone"},
        {"--submit --hall", "--hall needs a value"},
        {"--submit r.tundorec --hall ftp://hall.example/", "--hall takes the hall's address"},
        {"--headless --script s --out . --volume 5", "--volume goes with a window"},
        {"--headless --script s --out . --renderer auto", "--renderer goes with a window"},
        {"--headless --script s --out . --no-pause-when-inactive",
         "--no-pause-when-inactive goes with a window"},
        {"--data-dir", "--data-dir needs a value"},
        {"--data-dir d --xdg-data-dir", "--data-dir and --xdg-data-dir exclude each other"},
        {"--xdg-data-dir=yes", "--xdg-data-dir takes no value"},
        {"--out .", "--out goes with --headless or --replay"},
        {"--fb-only", "--fb-only goes with --out"},
        {"--fb-only=1 --replay game.txt --out .", "--fb-only takes no value"},
        {"--record game.txt --replay game.txt", "--record would write over the game"},
        {"--replay missing.txt",
         "cannot read the recording missing.txt: No such file or directory"},
        {"--replay game.txt --out game.txt/out",
         "cannot make the output folder game.txt/out: Not a directory"},
        {"--record no/such/folder/r.txt", "cannot record to no/such/folder/r.txt"},
        {"--replay=", "--replay needs a value"},
        {"-x", "unknown option '-x'"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Rows that name game.txt need it to exist, or they would fail for a missing file instead
        // of their own reason. It also stands in the way as a plain file where game.txt/out wants
        // a folder. missing.txt is left out on purpose.
        write_file(dir / "game.txt", "wait 1\n");
        const RunResult run = run_tundo(dir, c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
        EXPECT_NE(run.err.find("tundo"), std::string::npos);
    }
}

// A recording is written from its start: over one of the game's own files it would destroy it,
// whatever name or link leads there, made or not yet. Each replay would end the run at once.
TEST(Options, RecordIsRefusedOverTheFilesTheGameKeeps) {
    struct Case {
        const char* args;
        const char* message;
    };
    // The saved games are reached by plain name, through a parent folder and through a link, so
    // comparing the spelling of paths would not be enough. The lock files do not exist yet when
    // the run starts. With --data-dir kept, the protected files are the ones in kept.
    const Case cases[] = {
        {"--record tundo44.fil", "--record would write over the saved games, tundo44.fil"},
        {"--record ./tundott.dat", "--record would write over the scoreboard, tundott.dat"},
        {"--record kept/../tundo44.fil", "over the saved games"},
        {"--record link.txt", "over the saved games"},
        {"--record tundo.lock", "--record would write over the lock of the data files, tundo.lock"},
        {"--data-dir kept --record kept/tundott.dat", "over the scoreboard, kept/tundott.dat"},
        {"--data-dir kept --record kept/tundo.lock", "over the lock of the data files"},
        {"--record .config/tundo/tundo.conf", "--record would write over the settings, "},
        {"--record .config/tundo/tundo.lock", "over the lock of the settings"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::filesystem::create_directories(dir / ".config/tundo");
        // The folder must be there even for the row kept/../tundo44.fil, since the system resolves
        // that path only through an existing folder.
        std::filesystem::create_directory(dir / "kept");
        const std::string games = " 0 \r\n";
        const std::string board = "Ann\r\n 12500 \r\n 14 \r\n";
        const std::string settings = "scale = 2\n";
        write_file(dir / "tundo44.fil", games);
        write_file(dir / "tundott.dat", board);
        write_file(dir / "kept/tundott.dat", board);
        write_file(dir / ".config/tundo/tundo.conf", settings);
        // The target is relative to the link's own folder, so it leads to the saved games written
        // above.
        std::filesystem::create_symlink("tundo44.fil", dir / "link.txt");
        write_file(dir / "game.txt", "wait 0.3\n");
        const RunResult run = run_tundo(dir, std::string(c.args) + " --replay game.txt");
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
        // Status 2 alone would not show that the files survived, because opening one for writing
        // could have emptied it before the refusal. So the contents are compared as well.
        EXPECT_EQ(read_file(dir / "tundo44.fil"), games) << c.args;
        EXPECT_EQ(read_file(dir / "tundott.dat"), board) << c.args;
        EXPECT_EQ(read_file(dir / "kept/tundott.dat"), board) << c.args;
        EXPECT_EQ(read_file(dir / ".config/tundo/tundo.conf"), settings) << c.args;
        // The refused run must leave no lock behind, neither as a recording nor as a lock it took.
        EXPECT_FALSE(std::filesystem::exists(dir / "tundo.lock")) << c.args;
    }
}

// A window run with each option, ended by a short replay.
TEST(Options, GoodOnesStartTheGame) {
    // "--out . --fb-only" is accepted here because the replay added below gives --out something to
    // go with; alone, --out is refused.
    for (const char* args :
         {"--fullscreen", "--window --scale 1", "--scale=2 --smooth", "--volume 0", "--volume=100",
          "--mute", "--renderer software", "--renderer=auto --smooth", "--out . --fb-only"}) {
        TempDir dir;
        write_file(dir / "game.txt", "wait 0.3\n");
        const RunResult run = run_tundo(dir, std::string(args) + " --replay game.txt");
        EXPECT_EQ(run.status, 0) << args << ": " << run.err;
        // The folder held only game.txt, so the scoreboard proves that the game got going and did
        // not just exit with 0.
        EXPECT_TRUE(std::filesystem::exists(dir / "tundott.dat")) << args;
    }
}

} // namespace
