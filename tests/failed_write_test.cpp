// A change of the data files that cannot be written, through the real launcher: a data file its
// player made read-only, a full disk, a folder that may not be written to. The old file stays,
// the player reads why on the screen in red and presses a key, and the game goes on: a save can
// be tried again or left for the level, a board entry or a delete goes back to the game's flow.
#include "child_process.h"
#include "old_games_file.h"
#include "run_helpers.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Fault { read_only_file, full_disk, read_only_folder };

const uid_t nobody = 65534;

struct FaultedRun;

struct Operation {
    const char* name;
    const char* executable;
    const char* setup;
    const char* data_file;
    const char* temp_file;
    std::string old_content;
    const char* other_file; // which the game makes at its start when missing
    std::string other_content;
    std::string script; // to the failure, where `text failed` reads the screen, and past it
    int row;            // of the message, at `column`, within `width` columns
    int column;
    int width;
    const char* message; // before the colon and the reason
    // What the game went on with; the question after the message, if any, is at `next_row`.
    void (*check_back)(const FaultedRun& run, int next_row);
};

struct Case {
    Operation operation;
    Fault fault;
};

std::string case_name(const testing::TestParamInfo<Case>& info);

void PrintTo(const Case& c, std::ostream* out) {
    *out << case_name({c, 0});
}

void back_at_the_stop(const FaultedRun& run, int next_row);
void back_at_the_game_over(const FaultedRun& run, int next_row);
void back_at_the_list(const FaultedRun& run, int next_row);

std::string old_board() {
    std::string text = "Ann\r\n 31000 \r\n 22 \r\n";
    for (int place = 2; place <= 10; ++place) text += "-\r\n 0 \r\n 0 \r\n";
    return text;
}

const Operation heart_save{
    .name = "SaveWithAHeart",
    .executable = TUNDO_LEVEL_EXE,
    .setup = "level 7\nhearts 1\nscore 10500\ndifficulty 5\nscore_weight 4.5\n",
    .data_file = "tundo44.fil",
    .temp_file = "tundo.tmp",
    .old_content = old_games(2),
    .other_file = "tundott.dat",
    .other_content = old_board(),
    .script = "wait 3.5\ntext stop\npress h\nwait 0.3\npress 3\nwait 0.3\npress y\nwait 0.5\n"
              "press a\nwait 0.3\ntype Dark run\npress Enter\nwait 1\ntext failed\npress x\n"
              "wait 0.5\ntext asked\npress n\nwait 0.5\ntext back\nstate back\n",
    .row = 21,
    .column = 21,
    .width = 39,
    .message = "Could not save the game",
    .check_back = back_at_the_stop};

const Operation board_entry{
    .name = "EnterTheTopTen",
    .executable = TUNDO_STORE_EXE,
    .setup = "game_over 14 12500",
    .data_file = "tundott.dat",
    .temp_file = "tundott.tmp",
    .old_content = old_board(),
    .other_file = "tundo44.fil",
    .other_content = old_games(2),
    .script = "wait 0.2\npress Shift\nwait 0.2\ntype Newcomer\npress Enter\nwait 0.5\n"
              "text failed\npress x\nwait 0.5\ntext back\n",
    .row = 25,
    .column = 22,
    .width = 58,
    .message = "Could not save your score",
    .check_back = back_at_the_game_over};

const Operation delete_game{
    .name = "DeleteASavedGame",
    .executable = TUNDO_STORE_EXE,
    .setup = "saved_games 1 0",
    .data_file = "tundo44.fil",
    .temp_file = "tundo.tmp",
    .old_content = old_games(3),
    .other_file = "tundott.dat",
    .other_content = old_board(),
    .script = "wait 0.2\npress b\nwait 0.5\npress Down\nwait 0.2\npress d\nwait 0.3\npress y\n"
              "wait 0.5\ntext failed\npress x\nwait 0.5\ntext back\n",
    .row = 29,
    .column = 15,
    .width = 65,
    .message = "Could not delete the game",
    .check_back = back_at_the_list};

const char* reason_of(const Operation& operation, Fault fault) {
    switch (fault) {
    case Fault::read_only_file:
        return operation.data_file == std::string("tundott.dat") ? "the scoreboard is read-only"
                                                                 : "the saved games are read-only";
    case Fault::full_disk:
        return "disk full";
    case Fault::read_only_folder:
        return "no permission";
    }
    return "";
}

const char* error_of(Fault fault) {
    switch (fault) {
    case Fault::read_only_file:
        return "it is read-only";
    case Fault::full_disk:
        return "File too large";
    case Fault::read_only_folder:
        return "Permission denied";
    }
    return "";
}

constexpr int text_rows = 30;

struct FaultedRun {
    int status = -1;
    std::string err;
    // Each `text` or `state` output by its name: the 30 rows of the screen, or the state's line.
    std::map<std::string, std::vector<std::string>> outputs;
};

// The outputs go to standard output through links to it, as no limit on the size of files
// applies to a pipe; each is followed by its name, which the runner prints once it is written.
std::map<std::string, std::vector<std::string>> outputs_of(const std::string& out) {
    std::map<std::string, std::vector<std::string>> outputs;
    const std::vector<std::string> lines = lines_of(out);
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string& name = lines[n];
        if (name != "stop" && name != "failed" && name != "asked" && name != "back") continue;
        if (lines[n - 1].starts_with("{"))
            outputs[name + ".json"] = {lines[n - 1]};
        else if (n >= std::size_t(text_rows))
            outputs[name].assign(lines.begin() + long(n) - text_rows, lines.begin() + long(n));
    }
    return outputs;
}

class FailedWrite : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        // Run as root, the game could write anywhere; it runs then as nobody, from a copy of
        // itself that nobody may run whatever folder the build is in.
        as_nobody_ = ::geteuid() == 0 && GetParam().fault == Fault::read_only_folder;
        fs::permissions(place_.path, fs::perms(0755));
        fs::create_directory(game_);
        fs::create_directory(out_);
        executable_ = GetParam().operation.executable;
        if (as_nobody_) {
            executable_ = place_ / "game";
            fs::copy_file(GetParam().operation.executable, executable_);
        }
        // The sound log goes nowhere, so that only the game's own files meet a full disk.
        fs::create_symlink("/dev/null", out_ + "/sound.log");
        for (const char* name : {"stop", "failed", "asked", "back"}) {
            fs::create_symlink("/dev/stdout", out_ + "/" + name + ".txt");
            fs::create_symlink("/dev/stdout", out_ + "/" + name + ".json");
        }
        const Operation& operation = GetParam().operation;
        write_file(game_ + "/setup.txt", operation.setup);
        write_file(game_ + "/script.txt", operation.script);
        write_file(game_ + "/" + operation.data_file, operation.old_content);
        write_file(game_ + "/" + operation.other_file, operation.other_content);
        if (GetParam().fault == Fault::read_only_file)
            fs::permissions(game_ + "/" + operation.data_file, fs::perms(0444));
        if (as_nobody_) {
            for (const std::string& path :
                 {game_, out_, game_ + "/setup.txt", game_ + "/script.txt",
                  game_ + "/" + operation.data_file, game_ + "/" + operation.other_file})
                EXPECT_EQ(::lchown(path.c_str(), nobody, nobody), 0) << path;
        }
        if (GetParam().fault == Fault::read_only_folder) fs::permissions(game_, fs::perms(0555));
    }
    void TearDown() override { fs::permissions(game_, fs::perms(0755)); }

    FaultedRun run() const {
        const bool full_disk = GetParam().fault == Fault::full_disk;
        const bool as_nobody = as_nobody_;
        ChildProcess child(
            {executable_, "--headless", "--script", game_ + "/script.txt", "--out", out_}, game_,
            [full_disk, as_nobody] {
                if (full_disk) {
                    ::signal(SIGXFSZ, SIG_IGN);
                    const rlimit limit{64, 64};
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                }
                // The outputs open the pipe anew through their links.
                if (as_nobody && (::fchmod(STDOUT_FILENO, 0666) != 0 || ::setgid(nobody) != 0 ||
                                  ::setuid(nobody) != 0))
                    _exit(126);
            });
        FaultedRun result;
        result.status = child.wait();
        result.err = child.err();
        result.outputs = outputs_of(child.out());
        return result;
    }

    std::string data() const { return read_file(game_ + "/" + GetParam().operation.data_file); }

    TempDir place_;
    std::string game_ = place_ / "game-folder";
    std::string out_ = place_ / "out";
    std::string executable_;
    bool as_nobody_ = false;
};

// The message as the screen breaks it: on one line when it fits, else the reason under it.
std::vector<std::string> message_lines(const Operation& operation, const std::string& reason) {
    const std::string whole = std::string(operation.message) + ": " + reason;
    if (int(whole.size()) <= operation.width) return {whole};
    return {std::string(operation.message) + ":", reason};
}

TEST_P(FailedWrite, IsShownInRedAndLeavesTheOldFile) {
    const Operation& operation = GetParam().operation;
    const FaultedRun run = this->run();
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status << run.err;
    EXPECT_EQ(data(), operation.old_content);
    EXPECT_FALSE(fs::exists(game_ + "/" + operation.temp_file));
    if (GetParam().fault == Fault::read_only_file) {
        EXPECT_EQ(fs::status(game_ + "/" + operation.data_file).permissions(), fs::perms(0444));
    }
    EXPECT_EQ(run.err, std::string("tundo: cannot write ") + operation.data_file + ": " +
                           error_of(GetParam().fault) + "\n");

    const auto failed = run.outputs.find("failed");
    ASSERT_NE(failed, run.outputs.end()) << "no screen at the failure";
    const std::vector<std::string> wanted =
        message_lines(operation, reason_of(operation, GetParam().fault));
    int row = operation.row;
    for (const std::string& line : wanted)
        EXPECT_EQ(failed->second.at(row++ - 1).substr(operation.column - 1, line.size()), line);
    EXPECT_EQ(failed->second.at(row - 1).substr(operation.column - 1, 14), "Press any key.");
    ASSERT_EQ(run.outputs.count("back"), 1u);
    operation.check_back(run, row);
}

// Not saved, the player chose the level again: the field as it was and the heart in hand.
void back_at_the_stop(const FaultedRun& run, int next_row) {
    EXPECT_EQ(run.outputs.at("asked").at(next_row - 1).substr(20, 38),
              "Would you like to try again?  (Y or N)");
    const std::vector<std::string>& stop = run.outputs.at("stop");
    const std::vector<std::string>& back = run.outputs.at("back");
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(back.at(row - 1), stop.at(row - 1)) << row;
    const std::string& state = run.outputs.at("back.json").at(0);
    EXPECT_EQ(state_number(state, "hearts"), 1);
    EXPECT_EQ(state_number(state, "hearts_used"), 0);
}

// The board stays, the message goes, and the game over asks its question as ever.
void back_at_the_game_over(const FaultedRun& run, int) {
    const std::vector<std::string>& back = run.outputs.at("back");
    EXPECT_EQ(back.at(12).substr(24, 3), "Ann");
    for (int row = 25; row <= 27; ++row)
        EXPECT_EQ(back.at(row - 1).substr(21), std::string(59, ' ')) << row;
    EXPECT_EQ(back.at(27).substr(22, 35), "Do you want to play again? (y or n)");
}

// Every game still listed, the question and the message gone.
void back_at_the_list(const FaultedRun& run, int) {
    const std::vector<std::string>& back = run.outputs.at("back");
    EXPECT_EQ(back.at(5).substr(34, 11), "SAVED GAMES");
    for (int game = 1; game <= 3; ++game)
        EXPECT_EQ(back.at(game + 6).substr(20, 6), "Game " + std::to_string(game));
    EXPECT_EQ(back.at(28), std::string(80, ' '));
    EXPECT_EQ(back.at(29), std::string(80, ' '));
}

std::string case_name(const testing::TestParamInfo<Case>& info) {
    const char* faults[] = {"ReadOnlyFile", "FullDisk", "ReadOnlyFolder"};
    return std::string(info.param.operation.name) + "_" + faults[int(info.param.fault)];
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedWrite,
    testing::Values(Case{heart_save, Fault::read_only_file}, Case{heart_save, Fault::full_disk},
                    Case{heart_save, Fault::read_only_folder},
                    Case{board_entry, Fault::read_only_file}, Case{board_entry, Fault::full_disk},
                    Case{board_entry, Fault::read_only_folder},
                    Case{delete_game, Fault::read_only_file}, Case{delete_game, Fault::full_disk},
                    Case{delete_game, Fault::read_only_folder}),
    case_name);

} // namespace
