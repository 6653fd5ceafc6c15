/*
 * Checks how script text becomes commands, first a line at a time with parse_script_line and then
 * as a stream of bytes with ScriptSource. A failed read is judged by the line number and message
 * left in ScriptError, in most tests word for word. A source has to be opened before commands are
 * taken from it; read_all does this and gathers the outcome of a whole script in a Reading, which
 * the tables of cases compare field by field.
 */
#include "hosts/scripts/script.h"
#include "hosts/scripts/script_source.h"

#include "machine/input.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Reads a line that is expected to be good and reports it if it is not. An empty result is no
// failure here, since a line may read well and hold no command. EXPECT_TRUE is used because
// gtest's ASSERT macros work only in functions that return void.
std::optional<ScriptCommand> parse(const std::string& line, ScriptError& error) {
    std::optional<ScriptCommand> command;
    EXPECT_TRUE(parse_script_line(line, 7, command, error)) << line << ": " << error.message;
    return command;
}

TEST(ScriptLine, ReadsEveryCommand) {
    ScriptError error;
    // The optional is what is tested: the helper has already checked that the line was accepted,
    // and here it must have given no command.
    EXPECT_FALSE(parse("", error));
    EXPECT_FALSE(parse("   # a comment", error));

    auto wait = parse("wait 1.25", error);
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->kind, ScriptCommand::Kind::wait);
    EXPECT_EQ(wait->ns, 1'250'000'000);
    // Nine decimals reach down to a single nanosecond. The carriage return left by a CR LF line
    // end is not taken as part of the number.
    EXPECT_EQ(parse("wait 0.000000001\r", error)->ns, 1);

    // 23:59:59.5 is 86399.5 seconds after midnight. The second form gives the seconds directly.
    EXPECT_EQ(parse("start 23:59:59.5", error)->ns, 86399'500'000'000);
    EXPECT_EQ(parse("start 3600", error)->ns, 3600'000'000'000);

    auto press = parse("press a Up KP5 Enter Shift F10 ,", error);
    ASSERT_TRUE(press);
    std::vector<std::string> keys;
    // Shift is a press without a key of its own, so it is marked to keep its place in the list.
    for (const ScriptKey& key : press->keys) keys.push_back(key.gives_key ? key.key : "<none>");
    // The braces make strings of two characters, a NUL and a scan code. With parentheses, the NUL
    // would be taken as a count of 0 and the string would be empty.
    EXPECT_EQ(keys, (std::vector<std::string>{"a", std::string{'\0', 72}, std::string{'\0', 76},
                                              "\r", "<none>", std::string{'\0', 68}, ","}));

    // Only the one space after the command word is dropped. The second space and the one at the
    // end belong to the text.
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
    // Several lines sit just past a limit: 1.0000000001 has ten decimals, and 24:00:00 and 86400
    // are both the first moment after the day. A name may not hold a slash or begin with a dot,
    // and press takes single characters or known key names, so "ab" is neither.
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
        // A new command and error for each line, so that nothing left from the one before can pass
        // the checks.
        std::optional<ScriptCommand> command;
        ScriptError error;
        EXPECT_FALSE(parse_script_line(line, 7, command, error)) << line;
        EXPECT_EQ(error.line, 7) << line;
        EXPECT_FALSE(error.message.empty()) << line;
    }
}

// The command word ends at a space; its arguments are apart by any white space.
TEST(ScriptLine, SplitsItsArgumentsAtAnyWhiteSpace) {
    // A tab does not end the command word, so "wait\t1" is a single unknown word, quoted with its
    // tab as an escape. After the word, a vertical tab separates as a space does, and "a\vb"
    // counts as two names.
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
        {"wait\t1", 0, "unknown command 'wait\\t1'"},
        {"press\tx", 0, "unknown command 'press\\tx'"},
    };
    for (const auto& c : cases) {
        std::optional<ScriptCommand> command;
        // The message starts empty, so a line that is accepted must leave it so to match its case.
        ScriptError error{0, {}};
        const bool read = parse_script_line(c.line, 7, command, error);
        EXPECT_EQ(error.message, c.error) << c.line;
        // The keys are counted only for a press that was read; the refused lines are done once
        // their message has matched.
        if (!read || !c.keys) continue;
        ASSERT_TRUE(command) << c.line;
        EXPECT_EQ(command->keys.size(), c.keys) << c.line;
    }
}

// A recording names every key a keyboard or a game controller gives, and its script reads back
// the very same key.
TEST(ScriptLine, NamesEveryKeyARecordingMeets) {
    // Blank, tab and return need names in words, since press splits its arguments at white space
    // and would lose the characters themselves.
    std::vector<std::string> keys = {"\r", "\b", "\t", "\x1b", " ", "a", "Z", "~", "!", "#"};
    for (int scan : {scan_up, scan_down, scan_left, scan_right, scan_keypad_centre, scan_home,
                     scan_page_up, scan_end, scan_page_down, scan_insert, scan_delete})
        keys.push_back(extended_key(scan));
    // The ten function keys have consecutive scan codes, from F1 on.
    for (int n = 0; n < 10; ++n) keys.push_back(extended_key(scan_f1 + n));
    for (const std::string& key : keys) {
        const std::string name = script_key_name(key);
        // The last byte is shown in the message because an extended key starts with a NUL and its
        // scan code is what tells it apart.
        ASSERT_FALSE(name.empty()) << int(key.back());
        std::optional<ScriptCommand> command;
        ScriptError error;
        ASSERT_TRUE(parse_script_line("press " + name, 1, command, error)) << name;
        ASSERT_EQ(command->keys.size(), 1u);
        EXPECT_EQ(command->keys[0].key, key) << name;
    }
    // An empty key and the name Shift stand for each other, just as reading "press Shift" gives a
    // key that is empty. An empty name is different: it says that the key has none.
    EXPECT_EQ(script_key_name(""), "Shift") << "a press that gives no key";
    EXPECT_EQ(script_key_name(extended_key(1)), "") << "no key of the keyboard gives it";
}

// The text a script error quotes is shown byte for byte: one that is not printable ASCII as an
// escape, so that a NUL byte cannot end the message nor a control character reach the terminal.
TEST(ScriptLine, QuotesWhatItRefusesWithEveryByteShown) {
    const struct {
        // A std::string with its length given, because a NUL in the line would end a plain C
        // string early.
        std::string line;
        const char* error;
    } cases[] = {
        {std::string("wa\0it 1", 7), "unknown command 'wa\\x00it'"},
        {std::string("press a\0b", 9), "unknown key 'a\\x00b'"},
        {"shot a\x1b[2Jb",
         "bad name 'a\\x1b[2Jb' (letters, digits, '.', '_' and '-', not first '.' or "
         "'-')"},
        {"go\r\there", "unknown command 'go\\r\\there'"},
        {"wait 1\\5",
         "bad number of seconds '1\\\\5' (below 10000000, with at most nine decimals)"},
        {"type caf\xc3\xa9", "type takes printable ASCII characters only, not '\\xc3'"},
        {"start 1\x7f"
         "2",
         "bad time of day '1\\x7f2' (HH:MM:SS.hh or seconds below 86400)"},
    };
    for (const auto& c : cases) {
        // A backslash in the line is doubled in the message, so the text \5 cannot be mistaken for
        // an escape. For typed text, only the first byte that is refused is named: the two bytes
        // of the accented letter give just \xc3.
        std::optional<ScriptCommand> command;
        ScriptError error{0, {}};
        EXPECT_FALSE(parse_script_line(c.line, 7, command, error));
        EXPECT_EQ(error.message, c.error);
    }
}

// The outcome of reading one script to its end or to its first error. The cases below fill it by
// position, so the order of the fields matters.
struct Reading {
    std::vector<int> lines; // of the commands given before any error
    int error_line = 0;     // 0 for none
    std::string error;
    // The line at which a recording was found cut short, or 0 if it was not.
    int cut_at_line = 0;
};

// Opens the source and takes commands until one is refused or next succeeds with no command, which
// marks the end. If opening fails, the loop does not run and that error is reported. A leading
// start is used up by open, so its line is not in the list.
Reading read_all(ScriptBytes bytes, ScriptKind kind) {
    ScriptSource source(std::move(bytes), kind);
    Reading reading;
    ScriptError error{0, {}};
    bool read = source.open(error);
    for (std::optional<ScriptCommand> command; read;) {
        read = source.next(command, error);
        if (!read || !command) break;
        reading.lines.push_back(command->line);
    }
    if (!read) {
        reading.error_line = error.line;
        reading.error = error.message;
    }
    reading.cut_at_line = source.cut_at_line();
    return reading;
}

TEST(ScriptSource, TakesTheStartTimeAndRefusesALaterStart) {
    ScriptSource source(bytes_of_text("start 08:00:00\n\nwait 1\nstart 09:00:00\n"),
                        ScriptKind::script);
    ScriptError error;
    ASSERT_TRUE(source.open(error));
    // The LL makes the product 64 bits wide; 28,800,000,000,000 nanoseconds would overflow a
    // 32-bit int.
    EXPECT_EQ(source.start_time_of_day(), 8LL * 3600 * 1'000'000'000);
    std::optional<ScriptCommand> command;
    ASSERT_TRUE(source.next(command, error));
    EXPECT_EQ(command->kind, ScriptCommand::Kind::wait);
    EXPECT_EQ(command->line, 3);
    EXPECT_FALSE(source.next(command, error));
    EXPECT_EQ(error.line, 4);
    EXPECT_EQ(error.message, "start may only be the first command");
}

// A script is read a line at a time, in one pass: each line is refused when it is reached, after
// the commands before it, whatever pieces its bytes come in.
TEST(ScriptSource, ReadsTheSameLinesInAnyPieces) {
    const struct {
        const char* text;
        std::vector<int> lines;
        int error_line;
    } cases[] = {
        {"", {}, 0},
        {"wait 1", {1}, 0},
        {"wait 1\r\nwait 2\r\n", {1, 2}, 0},
        {"\n\nwait 1\n\n", {3}, 0},
        {"wait 1\n\n\nbogus", {1}, 4},
        {"wait 1\nwait 2\n\n", {1, 2}, 0},
        {"start 1\nwait 1\nbogus\nwait 2\n", {2}, 3},
    };
    for (const auto& c : cases)
        for (std::size_t piece : {1, 2, 7, 1 << 20}) {
            SCOPED_TRACE(std::string(c.text) + " in pieces of " + std::to_string(piece));
            const Reading reading = read_all(bytes_of_text(c.text, piece), ScriptKind::script);
            EXPECT_EQ(reading.lines, c.lines);
            EXPECT_EQ(reading.error_line, c.error_line);
        }
}

// What a hostile or an unlucky script gets: each bound named in the error, at the line it is on,
// and a recording cut short at its last line played up to there.
TEST(ScriptSource, RefusesWhatPassesItsBoundsAtTheLine) {
    const std::string longest(4096, '#');
    const struct {
        const char* name;
        std::string text;
        ScriptKind kind;
        Reading reading;
    } cases[] = {
        {"a line of the longest",
         "wait 1\n" + longest + "\nwait 2\n",
         ScriptKind::script,
         {{1, 3}, 0, "", 0}},
        {"a line longer",
         "wait 1\n" + longest + "#\nwait 2\n",
         ScriptKind::script,
         {{1}, 2, "the line is longer than 4096 characters", 0}},
        {"a last line longer, with no line end",
         "wait 1\n" + longest + "#",
         ScriptKind::recording,
         {{1}, 2, "the line is longer than 4096 characters", 0}},
        {"a NUL byte",
         std::string("wait 1\nwa\0it 1\n", 15),
         ScriptKind::script,
         {{1}, 2, "unknown command 'wa\\x00it'", 0}},
        {"a recording cut short",
         "start 1\nwait 1\npress a\nwait 0.5\npre",
         ScriptKind::recording,
         {{2, 3, 4}, 0, "", 5}},
        {"a script cut short",
         "start 1\nwait 1\npress a\nwait 0.5\npre",
         ScriptKind::script,
         {{2, 3, 4}, 5, "unknown command 'pre'", 0}},
        {"a recording cut where a command still reads",
         "wait 1\nwait 0.2",
         ScriptKind::recording,
         {{1, 2}, 0, "", 0}},
        {"a recording's bad line that is not its last",
         "wait 1\npre\nwait 2",
         ScriptKind::recording,
         {{1}, 2, "unknown command 'pre'", 0}},
        {"a recording's bad last line, whole",
         "wait 1\npre\n",
         ScriptKind::recording,
         {{1}, 2, "unknown command 'pre'", 0}},
    };
    // The same unfinished "pre" is judged by where it stands. As the last line of a recording,
    // with no line end, it only sets cut_at_line; in a script, or in a recording with a newline
    // after it, it is an error. A cut that leaves a readable command, as "wait 0.2", goes
    // unnoticed and the command is played.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading reading = read_all(bytes_of_text(c.text), c.kind);
        EXPECT_EQ(reading.lines, c.reading.lines);
        EXPECT_EQ(reading.error_line, c.reading.error_line);
        EXPECT_EQ(reading.error, c.reading.error);
        EXPECT_EQ(reading.cut_at_line, c.reading.cut_at_line);
    }
}

// An endless line, as /dev/zero gives, is refused once it is longer than a line may be, having
// read no more than a piece of it.
TEST(ScriptSource, ReadsABoundedPieceOfAnEndlessLine) {
    std::size_t given = 0;
    const Reading reading = read_all(
        [&given](char* into, std::size_t most) {
            // The source fills whatever space it is offered and does not report an end, so only
            // the bound on a line's length can stop the reading.
            std::fill_n(into, most, '\0');
            given += most;
            return std::ptrdiff_t(most);
        },
        ScriptKind::script);
    EXPECT_EQ(reading.error_line, 1);
    EXPECT_EQ(reading.error, "the line is longer than 4096 characters");
    // 4097 bytes are enough to know that a line is too long. The test allows four times that,
    // 16388 bytes, which leaves room for reading in larger pieces.
    EXPECT_LE(given, 4u * 4097u);
}

} // namespace
