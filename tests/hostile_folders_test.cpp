// The data folder as a hostile user or an unlucky one leaves it: links planted at the names the
// game makes, a FIFO or a device in a data file's place, a file far too long, a line far too
// long, a board kept elsewhere through a link, a folder in a temporary file's way, a write that
// fails again and again. The store harness (the game's launcher and store routines, run headless)
// starts in such a folder and enters a newcomer into the top ten, or saves a game; each time
// nothing of the player's is lost or written through a link, and the game never hangs.
#include "child_process.h"
#include "old_games_file.h"
#include "run_helpers.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string old_board() {
    std::string text = "Ann\r\n 31000 \r\n 22 \r\nBob\r\n 900 \r\n 3 \r\n";
    for (int place = 3; place <= 10; ++place) text += "-\r\n 0 \r\n 0 \r\n";
    return text;
}

const std::string empty_board = [] {
    std::string text;
    for (int place = 1; place <= 10; ++place) text += "-\r\n0\r\n0\r\n";
    return text;
}();

// What a few thousand lines of the game's own could never be.
const std::string oversized_board = old_board() + std::string(300'000 - old_board().size(), 'x');

const std::string long_name_board = "Ann" + std::string(997, ' ') + "LOSTX\r\n 31000 \r\n 22 \r\n";

// The newcomer's name typed at the end of the game; a failure's message ends at the x, which the
// question whether to play again passes over otherwise.
const std::string enter_the_top_ten =
    "wait 0.2\npress Shift\nwait 0.2\ntype Newcomer\npress Enter\n"
    "wait 0.5\ntext after\npress x\nwait 0.5\n";

// A save with a heart, tried three times over, each failure answered with a key and a yes to
// trying again, and then left.
std::string save_tried_three_times() {
    std::string script = "wait 0.2\npress 3\nwait 0.3\npress y\nwait 0.5\n";
    for (int attempt = 0; attempt < 3; ++attempt)
        script += "press a\nwait 0.3\ntype Bravo\npress Enter\nwait 0.5\npress x\nwait 0.5\n" +
                  std::string(attempt < 2 ? "press y\n" : "press n\n") + "wait 0.5\n";
    return script;
}

struct HarnessRun {
    int status = -1;
    std::string out;
    std::string err;
};

bool exited_with(const HarnessRun& run, int code) {
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == code;
}

struct HostileCase {
    const char* name;
    const char* setup; // setup.txt of the store harness
    // The folder as the harness finds it at its start, with the data files given.
    std::optional<std::string> board = {};
    std::optional<std::string> games = {};
    void (*plant)(const TempDir& dir) = nullptr;
    // Done while the harness is held after its start, before the operation.
    void (*meanwhile)(const TempDir& dir) = nullptr;
    std::string script = {};
    std::optional<rlim_t> file_limit = {}; // the size no file may pass (a full disk)
    void (*check)(const TempDir& dir, const HarnessRun& run) = nullptr;
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

// Row `row` of the screen that `text after` wrote, from column 22.
std::string after_row(const TempDir& dir, int row) {
    return text_row(dir, "out/after", row).substr(21);
}

bool is_regular(const std::string& path) {
    return fs::is_regular_file(fs::symlink_status(path));
}

// The player's own file, outside the data folder, that a link may lead to.
std::string own_file(const TempDir& dir) {
    return (dir.path.parent_path() / (dir.path.filename().string() + "-notes.txt")).string();
}

// A group of the user's other than the one new files get, where there is one; root may give any.
gid_t another_group() {
    gid_t groups[64];
    const int count = ::getgroups(64, groups);
    for (int n = 0; n < count; ++n)
        if (groups[n] != ::getegid()) return groups[n];
    return ::geteuid() == 0 ? 100 : ::getegid();
}

const HostileCase cases[] = {
    {.name = "LinksAtTheTemporaryNames",
     .setup = "game_over 14 12500",
     .plant =
         [](const TempDir& dir) {
             write_file(own_file(dir), "my notes\n");
             fs::create_symlink(own_file(dir), dir / "tundott.tmp");
             fs::create_symlink(own_file(dir), dir / "tundo.tmp");
         },
     .script = enter_the_top_ten,
     .check =
         [](const TempDir& dir, const HarnessRun& run) {
             EXPECT_TRUE(exited_with(run, 0)) << run.err;
             EXPECT_EQ(read_file(own_file(dir)), "my notes\n");
             EXPECT_TRUE(is_regular(dir / "tundott.dat"));
             EXPECT_TRUE(is_regular(dir / "tundo44.fil"));
             EXPECT_EQ(read_file(dir / "tundo44.fil"), "0\r\n");
             EXPECT_TRUE(read_file(dir / "tundott.dat").starts_with("Newcomer\r\n 12500 \r\n"));
             EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "tundott.tmp")));
             fs::remove(own_file(dir));
         }},
    {.name = "LinkAtTheLock",
     .setup = "game_over 14 12500",
     .board = old_board(),
     .games = old_games(1),
     .plant = [](const TempDir& dir) { fs::create_symlink(own_file(dir), dir / "tundo.lock"); },
     .script = enter_the_top_ten,
     .check =
         [](const TempDir& dir, const HarnessRun& run) {
             EXPECT_TRUE(exited_with(run, 0)) << run.err;
             EXPECT_EQ(run.err, "tundo: cannot write tundott.dat: tundo.lock is a symbolic link, "
                                "which the game does not follow\n");
             EXPECT_EQ(after_row(dir, 25).substr(0, 47),
                       "Could not save your score: a link is in the way");
             EXPECT_FALSE(fs::exists(own_file(dir))) << "the link was followed";
             EXPECT_EQ(read_file(dir / "tundott.dat"), old_board());
         }},
    {.name = "FifoAsTheBoard",
     .setup = "game_over 14 12500",
     .games = old_games(1),
     .plant = [](const TempDir& dir) { ::mkfifo((dir / "tundott.dat").c_str(), 0644); },
     .script = enter_the_top_ten,
     .check =
         [](const TempDir& dir, const HarnessRun& run) {
             EXPECT_TRUE(exited_with(run, 1)) << "a FIFO hangs the start: " << run.status;
             EXPECT_TRUE(
                 run.err.starts_with("tundo: cannot read tundott.dat: it is a FIFO, not a file\n"))
                 << run.err;
             EXPECT_EQ(run.out, "") << "the game started";
             EXPECT_TRUE(fs::is_fifo(dir / "tundott.dat"));
         }},
    {.name = "BoardLinkedToDevZero",
     .setup = "game_over 14 12500",
     .games = old_games(1),
     .plant = [](const TempDir& dir) { fs::create_symlink("/dev/zero", dir / "tundott.dat"); },
     .script = enter_the_top_ten,
     .check =
         [](const TempDir& dir, const HarnessRun& run) {
             EXPECT_TRUE(exited_with(run, 1)) << "/dev/zero hangs the board: " << run.status;
             EXPECT_TRUE(run.err.starts_with(
                 "tundo: cannot read tundott.dat: it is a device, not a file\n"))
                 << run.err;
             EXPECT_EQ(run.out, "") << "the game started";
             EXPECT_TRUE(fs::is_symlink(dir / "tundott.dat"));
         }},
    // Put there once the game has started, and with files bounded at a megabyte, so that the
    // copy of endless bytes, if it is tried, cannot fill the disk.
    {.name = "BoardLinkedToDevUrandom",
     .setup = "game_over 14 12500",
     .board = old_board(),
     .games = old_games(1),
     .meanwhile =
         [](const TempDir& dir) {
             fs::remove(dir / "tundott.dat");
             fs::create_symlink("/dev/urandom", dir / "tundott.dat");
         },
     .script = enter_the_top_ten,
     .file_limit = 1 << 20,
     .check =
         [](const TempDir& dir, const HarnessRun& run) {
             EXPECT_TRUE(exited_with(run, 0)) << run.err;
             EXPECT_EQ(run.err, "tundo: cannot read tundott.dat: it is a device, not a file\n");
             EXPECT_EQ(after_row(dir, 25).substr(0, 53),
                       "Could not save your score: the scoreboard is a device");
             EXPECT_FALSE(fs::exists(dir / "tundott.dat.damaged"));
             EXPECT_TRUE(fs::is_symlink(dir / "tundott.dat"));
         }},
    {.name = "OversizedBoard",
     .setup = "game_over 14 12500",
     .board = oversized_board,
     .games = old_games(1),
     .script = enter_the_top_ten,
     .check =
         [](const TempDir& dir, const HarnessRun& run) {
             EXPECT_TRUE(exited_with(run, 0)) << run.err;
             EXPECT_EQ(run.err, "tundo: tundott.dat holds 300,000 bytes, more than the game ever "
                                "writes; its first 262,144 are kept in tundott.dat.damaged\n");
             EXPECT_EQ(read_file(dir / "tundott.dat.damaged"), oversized_board.substr(0, 262'144));
             const std::string board = read_file(dir / "tundott.dat");
             EXPECT_TRUE(board.starts_with("Ann\r\n 31000 \r\n 22 \r\nNewcomer\r\n")) << board;
         }},
    // Its mode and group are kept, and it stays where the link leads.
    {.name = "BoardKeptElsewhereThroughALink",
     .setup = "game_over 14 12500",
     .games = old_games(1),
     .plant =
         [](const TempDir& dir) {
             fs::create_directory(dir / "elsewhere");
             write_file(dir / "elsewhere/board.dat", old_board());
             fs::permissions(dir / "elsewhere/board.dat", fs::perms(0640));
             EXPECT_EQ(::chown((dir / "elsewhere/board.dat").c_str(), uid_t(-1), another_group()),
                       0);
             fs::create_symlink("elsewhere/board.dat", dir / "tundott.dat");
         },
     .script = enter_the_top_ten,
     .check =
         [](const TempDir& dir, const HarnessRun& run) {
             EXPECT_TRUE(exited_with(run, 0)) << run.err;
             EXPECT_EQ(run.err, "");
             EXPECT_TRUE(fs::is_symlink(dir / "tundott.dat"));
             const std::string board = read_file(dir / "elsewhere/board.dat");
             EXPECT_TRUE(board.starts_with("Ann\r\n 31000 \r\n 22 \r\nNewcomer\r\n")) << board;
             struct stat status {};
             ASSERT_EQ(::stat((dir / "elsewhere/board.dat").c_str(), &status), 0);
             EXPECT_EQ(status.st_mode & 0777, 0640u);
             EXPECT_EQ(status.st_gid, another_group());
             EXPECT_FALSE(fs::exists(dir / "elsewhere/tundott.tmp"));
             EXPECT_FALSE(fs::exists(dir / "tundott.tmp"));
         }},
    {.name = "NameLongerThanALine",
     .setup = "game_over 14 12500",
     .board = long_name_board,
     .games = old_games(1),
     .script = enter_the_top_ten,
     .check =
         [](const TempDir& dir, const HarnessRun& run) {
             EXPECT_TRUE(exited_with(run, 0)) << run.err;
             EXPECT_EQ(run.err, "tundo: tundott.dat could not be read whole; its bytes are kept "
                                "in tundott.dat.damaged\n");
             EXPECT_EQ(read_file(dir / "tundott.dat.damaged"), long_name_board);
             EXPECT_TRUE(read_file(dir / "tundott.dat").starts_with("Newcomer\r\n 12500 \r\n"));
         }},
    {.name = "FolderAtTheTemporaryName",
     .setup = "game_over 14 12500",
     .board = old_board(),
     .games = old_games(1),
     .plant =
         [](const TempDir& dir) {
             fs::create_directory(dir / "tundott.tmp");
             write_file(dir / "tundott.tmp/mine", "kept");
         },
     .script = enter_the_top_ten,
     .check =
         [](const TempDir& dir, const HarnessRun& run) {
             EXPECT_TRUE(exited_with(run, 0)) << run.err;
             EXPECT_EQ(run.err, "tundo: tundott.tmp is a folder in the way, so tundott.dat was "
                                "written through tundott.tmp.1\n");
             const std::string board = read_file(dir / "tundott.dat");
             EXPECT_TRUE(board.starts_with("Ann\r\n 31000 \r\n 22 \r\nNewcomer\r\n")) << board;
             EXPECT_EQ(read_file(dir / "tundott.tmp/mine"), "kept");
             EXPECT_FALSE(fs::exists(dir / "tundott.tmp.1"));
         }},
    // The damaged file just fits the disk, its rewrite does not: each try fails as the first.
    {.name = "SaveFailingAgainAndAgain",
     .setup = "save 7 10500",
     .board = old_board(),
     .games = old_games(2) + "junk\r\n",
     .script = save_tried_three_times(),
     .file_limit = old_games(2).size() + 6,
     .check =
         [](const TempDir& dir, const HarnessRun& run) {
             EXPECT_TRUE(exited_with(run, 0)) << run.err;
             const std::string tried =
                 "tundo: tundo44.fil could not be read whole; its bytes are kept in "
                 "tundo44.fil.damaged\ntundo: cannot write tundo44.fil: File too large\n";
             EXPECT_EQ(run.err, tried + tried + tried);
             EXPECT_EQ(read_file(dir / "tundo44.fil"), old_games(2) + "junk\r\n");
             EXPECT_EQ(read_file(dir / "tundo44.fil.damaged"), old_games(2) + "junk\r\n");
             EXPECT_FALSE(fs::exists(dir / "tundo44.fil.damaged.1"));
         }},
};

class HostileFolder : public testing::TestWithParam<HostileCase> {
  protected:
    HarnessRun run() {
        const HostileCase& c = GetParam();
        fs::create_directory(dir_ / "out");
        fs::create_symlink("/dev/null", dir_ / "out/sound.log");
        write_file(dir_ / "setup.txt", c.setup);
        write_file(dir_ / "script.txt", c.script);
        if (c.board) write_file(dir_ / "tundott.dat", *c.board);
        if (c.games) write_file(dir_ / "tundo44.fil", *c.games);
        if (c.plant) c.plant(dir_);
        const std::optional<rlim_t> limit = c.file_limit;
        ChildProcess harness(
            {TUNDO_STORE_EXE, "--headless", "--script", "script.txt", "--out", "out"},
            dir_.path.string(), [limit] {
                // A run that hangs is stopped, a minute on, and fails.
                ::alarm(60);
                if (!limit) return;
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit most{*limit, *limit};
                ::setrlimit(RLIMIT_FSIZE, &most);
            });
        harness.read_until("ready\n");
        if (c.meanwhile) c.meanwhile(dir_);
        harness.release_input();
        HarnessRun result;
        result.status = harness.wait();
        result.out = harness.out();
        result.err = harness.err();
        return result;
    }

    TempDir dir_;
};

TEST_P(HostileFolder, LosesNothingFollowsNoLinkAndNeverHangs) {
    const HarnessRun run = this->run();
    GetParam().check(dir_, run);
}

INSTANTIATE_TEST_SUITE_P(Folders, HostileFolder, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
