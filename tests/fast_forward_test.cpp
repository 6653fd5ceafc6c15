// The game's waits skip the passes that would change nothing, and so the same run comes out with
// or without the skipping (TUNDO_SKIP_IDLE=0 makes every pass): every frame, text grid, state and
// sound log of a game byte for byte the same, through the real executable.
#include "run_helpers.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// From a minute before midnight: the title, the instructions and their blinking prompt, a new
// game's level card, a stop with its ticking clock, a pause, turns, the time running out and
// the next card.
const char* const scenario = R"(start 23:59:50
wait 3
text title
wait 20
press d
wait 0.5
press c
wait 2
text page1
press Space
wait 1.5
press Space
wait 0.7
press Space
wait 0.9
press Space
wait 1.1
press Space
wait 1
press a
wait 0.5
press a
wait 0.5
press 5
wait 0.5
press y
wait 1
text card
press Space
wait 4
state stop
press p
wait 2.5
press x
wait 0.5
press Left
wait 0.7
press Up
wait 0.4
state moved
wait 75
shot lost
state lost
press x
wait 3
state next
)";

// Each text and state output under a name of its own, so that every one is compared.
std::string with_numbered_outputs(const std::string& script) {
    std::string numbered;
    int n = 0;
    const std::regex output(R"(^(text|state) (\S+)$)");
    for (const std::string& line : lines_of(script)) {
        std::smatch match;
        if (std::regex_match(line, match, output))
            numbered += match[1].str() + " " + match[2].str() + std::to_string(++n) + "\n";
        else
            numbered += line + "\n";
    }
    return numbered;
}

// The script played headless in a folder of its own under `dir`, with every pass made or not.
RunResult replay(const TempDir& dir, const std::string& name, bool every_pass) {
    fs::create_directories(dir.path / name);
    return run_in(dir, "cd " + name + " && " + (every_pass ? "TUNDO_SKIP_IDLE=0 " : "") + "'" +
                           TUNDO_EXE + "' --headless --script ../script.txt --out .");
}

void expect_the_same_run(const TempDir& dir, const std::string& script) {
    write_file(dir / "script.txt", script);
    const RunResult made = replay(dir, "every-pass", true);
    const RunResult skipped = replay(dir, "skipping", false);
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_EQ(skipped.status, 0) << skipped.err;
    EXPECT_EQ(skipped.out, made.out);
    int compared = 0;
    for (const fs::directory_entry& file : fs::directory_iterator(dir.path / "every-pass")) {
        const std::string name = file.path().filename().string();
        EXPECT_EQ(read_file(dir / ("skipping/" + name)), read_file(file.path().string())) << name;
        ++compared;
    }
    EXPECT_GT(compared, 5);
    EXPECT_FALSE(read_file(dir / "every-pass/sound.log").empty());
}

TEST(FastForward, AScriptedGameIsTheSameWithEveryPassMade) {
    TempDir dir;
    expect_the_same_run(dir, with_numbered_outputs(scenario));
}

// Ten levels and the challenge stage after them, as the bot played them, its every look at the
// screen and the state compared.
TEST(FastForward, ABotsGameIsTheSameWithEveryPassMade) {
    TempDir dir;
    const RunResult bot =
        run_in(dir, std::string("'") + TUNDO_BOT_EXE + "' --tundo '" + TUNDO_EXE +
                        "' --out bot --levels 10 --difficulty 5 --seed-time 11:58:00");
    ASSERT_EQ(bot.status, 0) << bot.out << bot.err;
    ASSERT_NE(bot.out.find("challenge"), std::string::npos) << bot.out;
    expect_the_same_run(dir, with_numbered_outputs(read_file(dir / "bot/bot-script.txt")));
}

} // namespace
