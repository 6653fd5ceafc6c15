// The headless runner, driven through the real executable with the tests' demo program.
#include "run_helpers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(Runner, RunsEveryCommandAndNamesEachOutputWhenWritten) {
    TempDir dir;
    const RunResult run = run_demo_script(dir, R"(# keys, typing and every output
start 08:30:00
wait 0.5
shot first
press a Up
wait 0.1
text grid
state keys
press i
type Ann, Lee
press Enter
wait 0.2
type "Ann, Lee"
press Enter
wait 0.2
text typed
state typed
)");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "first\ngrid\nkeys\ntyped\ntyped\n");

    EXPECT_EQ(read_file(dir / "first.fb").size(), 640u * 480u);
    EXPECT_EQ(read_file(dir / "first.png").substr(0, 4), "\x89PNG");

    const auto grid = lines_of(read_file(dir / "grid.txt"));
    ASSERT_EQ(grid.size(), 30u);
    EXPECT_EQ(grid[1].substr(0, 8), "? DEMO  ");
    EXPECT_EQ(grid[3].substr(2, 9), "KEY 0 72 ");
    for (const auto& line : grid) EXPECT_EQ(line.size(), 80u);

    const std::string keys = read_file(dir / "keys.json");
    for (const char* member :
         {"\"key\": \"\\u0000H\"", "\"turn_count\": 2", "\"clock\": 30600.5", "\"text_color\": 14",
          "\"palette\": [[0, 0, 0], [0, 0, 42]", "\"random_state\": 327680"})
        EXPECT_NE(keys.find(member), std::string::npos)
            << member << " in " << keys.substr(keys.size() - 300);

    EXPECT_NE(read_file(dir / "typed.json").find("\"hearts_text\": \"Ann, Lee\""),
              std::string::npos);
    const auto typed = lines_of(read_file(dir / "typed.txt"));
    EXPECT_EQ(typed[5].substr(2, 14), "Item? Ann, Lee");
    EXPECT_EQ(typed[6].substr(0, 15), "Redo from start");
    EXPECT_EQ(typed[7].substr(0, 16), "Item? \"Ann, Lee\"");
}

// Outputs are written over the files of their names: nothing of a longer file stays behind.
TEST(Runner, EachOutputReplacesALongerFileOfItsName) {
    TempDir dir;
    const std::string old_content(400'000, '\x01');
    for (const char* name : {"first.png", "first.fb", "grid.txt", "keys.json"})
        write_file(dir / name, old_content);
    const RunResult run = run_demo_script(dir, "wait 0.5\nshot first\ntext grid\nstate keys\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir / "first.fb").size(), 640u * 480u);
    EXPECT_TRUE(read_file(dir / "first.png").ends_with(std::string("IEND\xae\x42\x60\x82", 8)));
    const std::string grid = read_file(dir / "grid.txt");
    EXPECT_EQ(lines_of(grid).size(), 30u);
    EXPECT_EQ(grid.find('\x01'), std::string::npos);
    EXPECT_TRUE(read_file(dir / "keys.json").ends_with("}\n"));
}

// With --fb-only a shot writes the same colour numbers and no picture.
TEST(Runner, AShotWithFbOnlyWritesTheFrameBufferAlone) {
    TempDir dir;
    write_file(dir / "script.txt", "wait 0.5\nshot first\n");
    const RunResult whole =
        run_in(dir, std::string("'") + TUNDO_DEMO_EXE + "' --headless --script script.txt --out .");
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::string frame = read_file(dir / "first.fb");
    std::filesystem::remove(dir / "first.png");
    const RunResult alone = run_in(dir, std::string("'") + TUNDO_DEMO_EXE +
                                            "' --headless --script script.txt --out . --fb-only");
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(alone.out, "first\n");
    EXPECT_EQ(read_file(dir / "first.fb"), frame);
    EXPECT_FALSE(std::filesystem::exists(dir / "first.png"));
}

TEST(Runner, WaitsInEmulatedSecondsAndWaitKeyEndsOnANewPress) {
    TempDir dir;
    // wait_key(3) starts at 1 s; the press at 2 s ends it; the clock then reads 2 s to within a
    // tick.
    const RunResult run =
        run_demo_script(dir, "start 0\nwait 1\npress w\nwait 1\npress Shift\nwait 0.5\nstate s\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string json = read_file(dir / "s.json");
    const auto at = json.find("\"time_limit\": ");
    ASSERT_NE(at, std::string::npos);
    const double clock = std::stod(json.substr(at + 14));
    EXPECT_GE(clock, 1.95);
    EXPECT_LE(clock, 2.06);
    EXPECT_NE(json.find("\"emulated_ns\": 25"), std::string::npos) << "the state is taken at 2.5 s";
}

TEST(Runner, TheProgramEndingItselfEndsTheRunAndSaysSo) {
    TempDir dir;
    const RunResult run = run_demo_script(dir, "wait 0.1\npress q\nwait 1\nshot late\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("the program ended"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "late.png"));
}

TEST(Runner, BadInputGetsAMessageAndStatus2) {
    struct Case {
        const char* script;
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\npress Up\nwalk 3\n", "--headless --script script.txt --out .",
         "script line 3: unknown command 'walk'"},
        {"wait 1\nstart 10:00:00\n", "--headless --script script.txt --out .",
         "script line 2: start may only"},
        {"shot ../escape\n", "--headless --script script.txt --out .", "script line 1: bad name"},
        {"", "--headless --script script.txt --out script.txt/out",
         "cannot make the output folder script.txt/out: Not a directory"},
        {"", "--headless --script nowhere.txt --out .", "cannot read script 'nowhere.txt'"},
        {"", "--headless --out .", "--headless needs --script FILE and --out DIR"},
        {"", "--script script.txt", "--script goes with --headless"},
        {"", "--fast", "unknown option '--fast'"},
        {"", "--headless --script", "--script needs a value"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        write_file(dir / "script.txt", c.script);
        const RunResult run = run_in(dir, std::string("'") + TUNDO_EXE + "' " + c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "escape.png"));
    }
}

// Scripts made to hurt: each is refused at its line, with the bound it passed, before it can
// hold more than a line in memory or run time past what can be counted.
TEST(Runner, RefusesAHostileScriptAtItsLineNamingTheBound) {
    std::string waits;
    for (int n = 0; n < 1000; ++n) waits += "wait 9999999\n";
    const struct {
        const char* name;
        std::string script;
        const char* path;
        const char* message;
    } cases[] = {
        {"a folder", "", ".", "tundo: cannot read script '.': it is a folder\n"},
        {"an endless line", "", "/dev/zero",
         "tundo: script line 1: the line is longer than 4096 characters\n"},
        {"a line too long", "wait 1\n#" + std::string(5000, 'x') + "\nwait 1\n", "script.txt",
         "tundo: script line 2: the line is longer than 4096 characters\n"},
        {"a NUL byte", std::string("wait 1\nwa\0it 1\n", 15), "script.txt",
         "tundo: script line 2: unknown command 'wa\\x00it'\n"},
        {"waits past any clock", waits, "script.txt",
         "tundo: script line 316: the script would run past 100 years of emulated time\n"},
        {"a last line cut short", "wait 1\npress a\npre", "script.txt",
         "tundo: script line 3: unknown command 'pre'\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir / "script.txt", c.script);
        const RunResult run = run_in(dir, std::string("'") + TUNDO_EXE + "' --headless --script '" +
                                              c.path + "' --out .");
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.err, c.message) << c.name;
    }
}

// A script is read as the run reaches its lines: a bad line stops the run there, and what the
// lines before it asked for is done.
TEST(Runner, AScriptErrorStopsTheRunWhereItIsReached) {
    TempDir dir;
    const RunResult run =
        run_demo_script(dir, "wait 0.5\nshot first\nwait 0.5\nwalk 3\nshot late\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tundo: script line 4: unknown command 'walk'\n");
    EXPECT_EQ(run.out, "first\n");
    EXPECT_EQ(read_file(dir / "first.fb").size(), 640u * 480u);
    EXPECT_FALSE(std::filesystem::exists(dir / "late.fb"));
}

// The key queue holds 15 keys. A type means every character to arrive, so what does not fit
// waits until the game takes keys; a press is a keyboard's, and says what a full queue lost.
TEST(Runner, KeysBeyondTheKeyQueueAreTypedOrToldLost) {
    const std::string forty = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    const struct {
        const char* name;
        std::string script;
        int status;
        const char* err;
        const char* item; // what the item prompt read, or nullptr when no state is written
    } cases[] = {
        {"typed at a prompt",
         "wait 0.1\npress i\ntype " + forty + "\npress Enter\nwait 0.5\nstate s\n", 0, "",
         forty.c_str()},
        {"typed where the game takes no key",
         "wait 0.1\npress m\nwait 0.1\ntype abcdefghijklmnopqrst\nwait 1\n", 2,
         "tundo: script line 4: the game has taken no key for 10 seconds: 5 of the 20 characters "
         "typed were never pressed\n",
         nullptr},
        {"pressed where the game takes no key",
         "wait 0.1\npress m\nwait 0.1\npress a b c d e f g h i j k l m n o p q\nwait 1\n", 0,
         "tundo: script line 4: 2 of the keys pressed found the key queue full (15 keys) and are "
         "lost\n",
         nullptr},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const RunResult run = run_demo_script(dir, c.script);
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
        if (!c.item) continue;
        const std::string item = "\"hearts_text\": \"" + std::string(c.item) + "\"";
        EXPECT_NE(read_file(dir / "s.json").find(item), std::string::npos) << c.name;
    }
}

// A driver that writes the script line by line and reads each name back before going on.
TEST(Runner, AScriptFromStandardInputIsReadAsTheRunNeedsIt) {
    TempDir dir;
    int to_child[2], from_child[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(from_child), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        close(to_child[1]);
        close(from_child[0]);
        if (chdir(dir.path.c_str()) != 0) _exit(99);
        execl(TUNDO_DEMO_EXE, TUNDO_DEMO_EXE, "--headless", "--script", "-", "--out", ".", nullptr);
        _exit(98);
    }
    close(to_child[0]);
    close(from_child[1]);
    auto say = [&](const std::string& text) {
        ASSERT_EQ(write(to_child[1], text.data(), text.size()), ssize_t(text.size()));
    };
    auto hear = [&] {
        std::string line;
        char c;
        while (read(from_child[0], &c, 1) == 1 && c != '\n') line += c;
        return line;
    };
    say("wait 0.5\npress x\nwait 0.1\ntext one\n");
    EXPECT_EQ(hear(), "one");
    EXPECT_NE(read_file(dir / "one.txt").find("KEY 120"), std::string::npos);
    // Only now does the driver decide on the next key.
    say("press y\nwait 0.1\nstate two\n");
    EXPECT_EQ(hear(), "two");
    EXPECT_NE(read_file(dir / "two.json").find("\"key\": \"y\""), std::string::npos);
    close(to_child[1]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    close(from_child[0]);
}

} // namespace

namespace {

// The log's lines are written as its buffer fills and at the end; a log that cannot take them
// fails the run all the same.
TEST(Runner, ASoundLogThatCannotBeWrittenFailsTheRunAndSaysSo) {
    TempDir dir;
    std::filesystem::create_symlink("/dev/full", dir / "sound.log");
    const RunResult run = run_demo_script(dir, "start 0\nwait 1\npress s\nwait 1\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("tundo: cannot write ./sound.log: No space left on device"),
              std::string::npos)
        << run.err;
}

TEST(Runner, SoundLogHasALineForEveryEntryAsItStarts) {
    TempDir dir;
    // The tune of ten 30 ms notes starts at 1 s; a run that ends at 1.05 s has heard two of them.
    EXPECT_EQ(run_demo_script(dir, "start 0\nwait 1\npress s\nwait 0.05\n").status, 0);
    EXPECT_EQ(lines_of(read_file(dir / "sound.log")).size(), 2u);
    const RunResult run = run_demo_script(dir, "start 0\nwait 1\npress s\nwait 1\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const auto lines = lines_of(read_file(dir / "sound.log"));
    ASSERT_EQ(lines.size(), 10u);
    // The seconds with every one of the nine digits of their nanoseconds.
    EXPECT_EQ(lines[0], "1.000806000 523 12");
    double previous = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream line(lines[i]);
        double at;
        int frequency, units;
        line >> at >> frequency >> units;
        EXPECT_EQ(frequency, i < 6 ? 523 : 784);
        EXPECT_EQ(units, 12);
        if (i == 0)
            EXPECT_NEAR(at, 1.0, 0.001);
        else
            EXPECT_NEAR(at - previous, 12 * 65536.0 / 1193180 / 22, 1e-6);
        previous = at;
    }
}

} // namespace
