#include "platform/headless/script.h"

#include "platform/input.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

std::optional<ScriptCommand> parse(const std::string& line, ScriptError& error) {
    std::optional<ScriptCommand> command;
    EXPECT_TRUE(parse_script_line(line, 7, command, error)) << line << ": " << error.message;
    return command;
}

TEST(ScriptLine, ReadsEveryCommand) {
    ScriptError error;
    EXPECT_FALSE(parse("", error));
    EXPECT_FALSE(parse("   # a comment", error));

    auto wait = parse("wait 1.25", error);
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->kind, ScriptCommand::Kind::wait);
    EXPECT_EQ(wait->ns, 1'250'000'000);
    EXPECT_EQ(parse("wait 0.000000001\r", error)->ns, 1);

    EXPECT_EQ(parse("start 23:59:59.5", error)->ns, 86399'500'000'000);
    EXPECT_EQ(parse("start 3600", error)->ns, 3600'000'000'000);

    auto press = parse("press a Up KP5 Enter Shift F10 ,", error);
    ASSERT_TRUE(press);
    std::vector<std::string> keys;
    for (const ScriptKey& key : press->keys) keys.push_back(key.gives_key ? key.key : "<none>");
    EXPECT_EQ(keys, (std::vector<std::string>{"a", std::string{'\0', 72}, std::string{'\0', 76},
                                              "\r", "<none>", std::string{'\0', 68}, ","}));

    auto typed = parse("type  Ann, Lee ", error);
    ASSERT_TRUE(typed);
    std::string text;
    for (const ScriptKey& key : typed->keys) text += key.key;
    EXPECT_EQ(text, " Ann, Lee ");

    auto shot = parse("shot level-1.a_b", error);
    EXPECT_EQ(shot->kind, ScriptCommand::Kind::shot);
    EXPECT_EQ(shot->name, "level-1.a_b");
}

TEST(ScriptLine, RefusesBadLinesWithTheirLineNumber) {
    const char* bad[] = {"jump 3",
                         "wait",
                         "wait -1",
                         "wait 1.",
                         "wait 1.0000000001",
                         "wait 3 4",
                         "wait x",
                         "start 24:00:00",
                         "start 12:60:00",
                         "start 86400",
                         "press",
                         "press Foo",
                         "press ab",
                         "shot",
                         "shot ../x",
                         "shot a/b",
                         "text .hidden",
                         "state a b",
                         "type caf\xc3\xa9"};
    for (const char* line : bad) {
        std::optional<ScriptCommand> command;
        ScriptError error;
        EXPECT_FALSE(parse_script_line(line, 7, command, error)) << line;
        EXPECT_EQ(error.line, 7) << line;
        EXPECT_FALSE(error.message.empty()) << line;
    }
}

// The command word ends at a space; its arguments are apart by any white space.
TEST(ScriptLine, SplitsItsArgumentsAtAnyWhiteSpace) {
    const struct {
        const char* line;
        std::size_t keys; // of a press, or 0 for another command
        const char* error;
    } cases[] = {
        {"press a\tUp", 2, ""},
        {"press a \v\f Enter\t", 2, ""},
        {" \t press   x", 1, ""},
        {"wait 1\t \v", 0, ""},
        {"shot a\vb", 0, "shot takes one name"},
        {"state \t", 0, "state takes one name"},
        {"wait\t1", 0, "unknown command 'wait\t1'"},
        {"press\tx", 0, "unknown command 'press\tx'"},
    };
    for (const auto& c : cases) {
        std::optional<ScriptCommand> command;
        ScriptError error{0, {}};
        const bool read = parse_script_line(c.line, 7, command, error);
        EXPECT_EQ(error.message, c.error) << c.line;
        if (!read || !c.keys) continue;
        ASSERT_TRUE(command) << c.line;
        EXPECT_EQ(command->keys.size(), c.keys) << c.line;
    }
}

// A recording names every key a keyboard or a game controller gives, and its script reads back
// the very same key.
TEST(ScriptLine, NamesEveryKeyARecordingMeets) {
    std::vector<std::string> keys = {"\r", "\b", "\t", "\x1b", " ", "a", "Z", "~", "!", "#"};
    for (int scan : {scan_up, scan_down, scan_left, scan_right, scan_keypad_centre, scan_home,
                     scan_page_up, scan_end, scan_page_down, scan_insert, scan_delete})
        keys.push_back(extended_key(scan));
    for (int n = 0; n < 10; ++n) keys.push_back(extended_key(scan_f1 + n));
    for (const std::string& key : keys) {
        const std::string name = script_key_name(key);
        ASSERT_FALSE(name.empty()) << int(key.back());
        std::optional<ScriptCommand> command;
        ScriptError error;
        ASSERT_TRUE(parse_script_line("press " + name, 1, command, error)) << name;
        ASSERT_EQ(command->keys.size(), 1u);
        EXPECT_EQ(command->keys[0].key, key) << name;
    }
    EXPECT_EQ(script_key_name(""), "Shift") << "a press that gives no key";
    EXPECT_EQ(script_key_name(extended_key(1)), "") << "no key of the keyboard gives it";
}

TEST(ScriptSource, TakesTheStartTimeAndRefusesALaterStart) {
    auto in = std::make_unique<std::istringstream>("start 08:00:00\nwait 1\nstart 09:00:00\n");
    std::istream& stream = *in;
    ScriptSource source(std::move(in), stream, true);
    ScriptError error;
    EXPECT_FALSE(source.open(error));
    EXPECT_EQ(error.line, 3);

    std::istringstream lazy("start 08:00:00\n\nwait 1\nbogus\n");
    ScriptSource step_by_step(nullptr, lazy, false);
    ASSERT_TRUE(step_by_step.open(error));
    EXPECT_EQ(step_by_step.start_time_of_day(), 8LL * 3600 * 1'000'000'000);
    std::optional<ScriptCommand> command;
    ASSERT_TRUE(step_by_step.next(command, error));
    EXPECT_EQ(command->kind, ScriptCommand::Kind::wait);
    EXPECT_FALSE(step_by_step.next(command, error));
    EXPECT_EQ(error.line, 4);
}

// A file read whole and standard input read a line at a time cut the script into the same lines;
// a file with an error gives no command at all.
TEST(ScriptSource, ReadsTheSameLinesWholeOrLineByLine) {
    const struct {
        const char* text;
        std::vector<int> lines; // of the commands before any error
        int error_line;         // 0 for none
    } cases[] = {
        {"", {}, 0},
        {"wait 1", {1}, 0},
        {"wait 1\r\nwait 2\r\n", {1, 2}, 0},
        {"\n\nwait 1\n\n", {3}, 0},
        {"wait 1\n\n\nbogus", {1}, 4},
        {"wait 1\nwait 2\n\n", {1, 2}, 0},
    };
    for (const auto& c : cases)
        for (bool read_ahead : {true, false}) {
            SCOPED_TRACE(std::string(c.text) + (read_ahead ? " whole" : " line by line"));
            std::istringstream in(c.text);
            ScriptSource source(nullptr, in, read_ahead);
            ScriptError error{0, {}};
            std::vector<int> lines;
            bool read = source.open(error);
            for (std::optional<ScriptCommand> command; read;) {
                read = source.next(command, error);
                if (!read || !command) break;
                lines.push_back(command->line);
            }
            EXPECT_EQ(lines, read_ahead && c.error_line ? std::vector<int>{} : c.lines);
            EXPECT_EQ(read ? 0 : error.line, c.error_line);
        }
}

} // namespace
