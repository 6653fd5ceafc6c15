// The recording format read line by line: its header, the files it carries, its checkpoints and
// result, each malformed kind of line refused at its number, and a recording of the old kind
// (no header) read as the script it is.
#include "app/recordings.h"
#include "game/version.h"
#include "hosts/scripts/recording_format.h"
#include "hosts/scripts/script_source.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Recordings are built as text, read through a ScriptSource the way a replay does it, and gathered
// in a Reading that the tests compare. read_recording opens the source and then asks for commands
// until there are none or an error comes, while the carried files arrive through a callback. The
// helpers below make a header of five lines and file blocks of two, and the expected line numbers
// count on those lengths. The last test feeds the source from a function instead, to reach the
// limit on lines.
struct Reading {
    bool ok = true;
    // It has a meaning only when ok is false; line numbers count from 1.
    ScriptError error{0, {}};
    std::vector<ScriptCommand> commands;
    // A file recorded as "none" has no value here, which differs from an empty string, a file of 0
    // bytes.
    std::map<std::string, std::optional<std::string>> files;
    std::optional<RecordingHeader> header;
};

// Read as a replay reads it, the files put in a map rather than a folder.
Reading read_recording(const std::string& text) {
    Reading reading;
    RecordingFiles files = replay_files();
    // The callback replaces only where the files go; which files are expected still comes from
    // replay_files. It must be set before files is moved into the source, and it fills reading by
    // reference.
    files.put = [&reading](const RecordedFile& file, std::string&) {
        reading.files[file.name] = file.bytes;
        return true;
    };
    ScriptSource source(bytes_of_text(text), ScriptKind::recording, std::move(files));
    reading.ok = source.open(reading.error);
    for (std::optional<ScriptCommand> command; reading.ok;) {
        reading.ok = source.next(command, reading.error);
        // Success without a command means the end of the text. On an error the commands read so
        // far stay in reading.
        if (!reading.ok || !command) break;
        reading.commands.push_back(*command);
    }
    reading.header = source.header();
    return reading;
}

std::string header(const std::string& game = game_version,
                   const std::string& port = TUNDO_VERSION) {
    return "tundo-recording 1\ngame " + game + "\nport " + port +
           "\noptions none\ndate 2026-12-19T04:49:23Z\n";
}

const std::string no_files = "file tundott.dat none\nfile tundo44.fil none\n";
const std::string script = "start 10:00:00\nwait 2\npress a\n";
const std::string checkpoint =
    "checkpoint level-start 3.506241280 eaad7ab58f2e2b2c player=1 level=1 score=0 lives=10\n";

TEST(RecordingFormat, ReadsTheHeaderTheFilesTheCheckpointsAndTheResult) {
    // Three bytes make one group of four digits; 80 bytes two lines, the last one padded.
    const std::string board(80, 'x');
    // The 80 bytes become 27 groups of four, 108 characters, so the block has one line of 76 and
    // one of 32. The other file has size 0 and therefore no data line.
    const std::string text =
        header() + "file tundott.dat 80\n" + base64_encode(board).substr(0, 76) + "\n" +
        base64_encode(board).substr(76) + "\nfile tundo44.fil 0\n" + script + checkpoint +
        "checkpoint top-ten 27.250649900 195241b1078dfabe player=1 "
        "level=3 score=725 lives=0 note=\"Ann Lee\"\n"
        "result 1 score=725 level=3 lives=0 difficulty=5 name=\"Ann Lee\"\n"
        "end\n";
    const Reading reading = read_recording(text);
    ASSERT_TRUE(reading.ok) << reading.error.line << ": " << reading.error.message;
    ASSERT_TRUE(reading.header);
    EXPECT_EQ(reading.header->game, game_version);
    EXPECT_EQ(reading.header->port, TUNDO_VERSION);
    EXPECT_EQ(reading.header->options, std::vector<std::string>{"none"});
    EXPECT_EQ(reading.header->date, "2026-12-19T04:49:23Z");
    EXPECT_EQ(reading.files.at("tundott.dat"), board);
    // Size 0 gives a file that exists and is empty, not a missing one.
    EXPECT_EQ(reading.files.at("tundo44.fil"), "");

    // The start line yields no command of its own. The six are wait, press, two checkpoints,
    // result and end, which puts the first checkpoint at index 2.
    ASSERT_EQ(reading.commands.size(), 6u);
    const ScriptCommand& level = reading.commands[2];
    EXPECT_EQ(level.kind, ScriptCommand::Kind::checkpoint);
    EXPECT_EQ(level.line, 13);
    EXPECT_EQ(level.name, "level-start");
    // The time is written in seconds with nine decimals and kept as whole nanoseconds, so no
    // fraction is lost.
    EXPECT_EQ(level.ns, 3'506'241'280);
    EXPECT_EQ(level.digest, 0xeaad7ab58f2e2b2cULL);
    EXPECT_EQ(level.fields,
              (CheckpointFields{{"player", "1"}, {"level", "1"}, {"score", "0"}, {"lives", "10"}}));
    // A quoted value may contain a space and keeps its quotes when read.
    EXPECT_EQ(*field_value(reading.commands[3].fields, "note"), "\"Ann Lee\"");
    const ScriptCommand& result = reading.commands[4];
    EXPECT_EQ(result.kind, ScriptCommand::Kind::result);
    // The number after "result" is the player and is not among the named fields.
    EXPECT_EQ(result.player, 1);
    EXPECT_EQ(*field_value(result.fields, "name"), "\"Ann Lee\"");
    EXPECT_EQ(reading.commands[5].kind, ScriptCommand::Kind::end);
}

// What the recorder writes reads back as what it wrote: the header and its blocks, whatever
// bytes the files hold, and a checkpoint line.
TEST(RecordingFormat, ReadsBackWhatItWrites) {
    std::string every_byte;
    // This takes in the zero byte and line breaks, which could not stand in a recording of lines
    // unencoded.
    for (int c = 0; c < 256; ++c) every_byte += char(c);
    // Lengths 0, 1 and 2 cover no data, two padding signs and one. The 768 bytes become 1024
    // characters, 13 full lines of 76 and a last one of 36.
    for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"),
                                     every_byte + every_byte + every_byte}) {
        const RecordingHeader written{
            1, game_version, TUNDO_VERSION, {"none"}, "2026-01-02T03:04:05Z"};
        // The digest begins with a zero and the time uses all nine decimals, so a writer that
        // drops leading zeros or rounds is caught.
        const Checkpoint passed{CheckpointKind::top_ten,
                                "Ann",
                                12'345'678'901,
                                0x0123456789abcdef,
                                {{"player", "2"}, {"score", "1.5e+07"}},
                                {}};
        const std::string text =
            recording_header_text(written, {{"tundott.dat", bytes}, {"tundo44.fil", {}}}) +
            checkpoint_line(passed) + "end\n";
        const Reading reading = read_recording(text);
        ASSERT_TRUE(reading.ok) << reading.error.line << ": " << reading.error.message;
        EXPECT_EQ(reading.files.at("tundott.dat"), bytes);
        // A file given without bytes is written as "none" and must come back without a value.
        EXPECT_EQ(reading.files.at("tundo44.fil"), std::nullopt);
        ASSERT_EQ(reading.commands.size(), 2u);
        // The exact text is compared too, because a writer and a reader that were wrong in the
        // same way would still agree with each other.
        EXPECT_EQ(checkpoint_line(passed), "checkpoint top-ten 12.345678901 0123456789abcdef "
                                           "player=2 score=1.5e+07 note=\"Ann\"\n");
        EXPECT_EQ(reading.commands[0].digest, passed.digest);
        EXPECT_EQ(reading.commands[0].ns, passed.ns);
    }
}

TEST(RecordingFormat, RefusesEachMalformedLineAtItsNumber) {
    // The four characters carry exactly three bytes, so the block is valid and the error must lie
    // in the line after it.
    const std::string block_of_three = "file tundott.dat 3\nYWJj\n";
    struct Case {
        std::string text;
        int line;
        std::string message;
    };
    const Case cases[] = {
        {"tundo-recording 2\n", 1, "a recording of format 2, which this version does not read"},
        {"tundo-recording one\n", 1, "expected 'tundo-recording 1'"},
        {"tundo-recording 1\nport 1\n", 2, "expected 'game VERSION'"},
        {"tundo-recording 1\ngame 4.3 beta\n", 2, "expected 'game VERSION'"},
        {"tundo-recording 1\ngame 4.3\n", 3, "the recording ends inside its header"},
        {"tundo-recording 1\ngame 4.3\nport 0.9\noptions\n", 4, "expected 'options NAME...'"},
        {"tundo-recording 1\ngame 4.3\nport 0.9\noptions none\ndate 2026-12-19\n", 5,
         "expected 'date YYYY-MM-DDTHH:MM:SSZ'"},
        {header("4.2", "0.8.0") + no_files, 2,
         std::string("recorded with game 4.2 and port 0.8.0; this is game ") + game_version +
             ", port " + TUNDO_VERSION},
        {"tundo-recording 1\ngame " + std::string(game_version) +
             "\nport " TUNDO_VERSION "\noptions none mirror\ndate 2026-12-19T04:49:23Z\n",
         2, "recorded with the option 'mirror', which this version does not know"},
        {header(), 6, "the recording ends before the block of tundott.dat"},
        {header() + "file tundo44.fil none\n", 6, "expected the block of tundott.dat"},
        {header() + "file tundott.dat 3x\n", 6, "bad size '3x' of the block of tundott.dat"},
        {header() + "file tundott.dat 262145\n", 6,
         "the block of tundott.dat holds 262145 bytes, more than the 262144 a data file may have"},
        {header() + "file tundott.dat 3\nYW*j\n", 7, "the block of tundott.dat does not decode"},
        {header() + "file tundott.dat 3\nYWJjZA==\n", 7, "a line of 4 characters expected"},
        {header() + "file tundott.dat 2\nYWJj\n", 7, "decodes to 3 bytes, not 2"},
        {header() + "file tundott.dat 200\nYWJj\n", 7, "a line of 76 characters expected"},
        {header() + "file tundott.dat 3\n", 7,
         "the recording ends inside the block of tundott.dat"},
        {header() + block_of_three + "file tundo44.fil\n", 8, "expected the block of tundo44.fil"},
        {header() + no_files + "checkpoint level-begin 1.000000000 0123456789abcdef\n", 8,
         "unknown checkpoint 'level-begin'"},
        {header() + no_files + "checkpoint level-start 1.5 0123456789abcdef\n", 8,
         "bad checkpoint time '1.5'"},
        {header() + no_files + "checkpoint level-start 1.000000000 0123456789ABCDEF\n", 8,
         "bad digest '0123456789ABCDEF'"},
        {header() + no_files + "checkpoint level-start 1.000000000 0123456789abcdef score\n", 8,
         "bad field 'score' (NAME=VALUE)"},
        {header() + no_files + "checkpoint level-start 1.000000000 0123456789abcdef a=1 a=2\n", 8,
         "the field a is given twice"},
        {header() + no_files + "checkpoint top-ten 1.000000000 0123456789abcdef note=\"Ann\n", 8,
         "bad quoted value of note"},
        {header() + no_files + "result 3 score=1\n", 8, "bad player '3' (1 or 2)"},
        {header() + no_files + "end now\n", 8, "end takes nothing after it"},
        {header() + no_files + "start 10:00:00\nstate\n", 9, "state takes one name"},
        {header() + no_files + std::string(5000, '#') + "\n", 8,
         "the line is longer than 4096 characters"},
    };
    for (const Case& c : cases) {
        const Reading reading = read_recording(c.text);
        EXPECT_FALSE(reading.ok) << c.text;
        // The line is compared apart from the message, since the right words at the wrong place
        // would mislead whoever mends a recording.
        EXPECT_EQ(reading.error.line, c.line) << c.text << reading.error.message;
        EXPECT_NE(reading.error.message.find(c.message), std::string::npos)
            << c.text << ": " << reading.error.message;
    }
}

// A recording of the old kind is a script: it has no header and carries no files, and a
// recording's own lines are no commands in it.
TEST(RecordingFormat, ReadsARecordingWithoutAHeaderAsTheScriptItIs) {
    const Reading old = read_recording("# TUNDO recorded game\n" + script + "wait 1\n");
    ASSERT_TRUE(old.ok) << old.error.message;
    EXPECT_FALSE(old.header);
    EXPECT_TRUE(old.files.empty());
    // The script gives wait and press, and the added line one more wait; the comment and start
    // yield no command.
    EXPECT_EQ(old.commands.size(), 3u);

    const Reading with_checkpoint = read_recording(script + checkpoint);
    EXPECT_FALSE(with_checkpoint.ok);
    EXPECT_EQ(with_checkpoint.error.line, 4);
    EXPECT_EQ(with_checkpoint.error.message, "unknown command 'checkpoint'");
}

TEST(RecordingFormat, CountsALinesLimit) {
    // The lines are made as they are read: the limit is reached without the file being held.
    const std::string opening = header() + no_files;
    // Counts the characters handed out over all calls; the source's function changes it by
    // reference, so it has to outlive the source.
    std::size_t at = 0;
    ScriptSource source(
        [&](char* into, std::size_t most) {
            // Each call fills all the room it is offered, so the input never ends and only the
            // limit can stop the reading.
            std::size_t given = 0;
            // After the opening, even positions give '#' and odd ones a line break, so every two
            // characters make a short comment line.
            for (; given < most; ++given, ++at)
                into[given] = at < opening.size() ? opening[at] : at % 2 ? '\n' : '#';
            return std::ptrdiff_t(given);
        },
        ScriptKind::recording, replay_files());
    ScriptError error{0, {}};
    std::optional<ScriptCommand> command;
    // Comment lines yield no command, so a single call of next reads on until the limit. It is
    // called only if open succeeded.
    ASSERT_FALSE(source.open(error) && source.next(command, error));
    // The error names the first line beyond the limit, 10000001, so a recording of exactly
    // 10000000 lines is still within it.
    EXPECT_EQ(error.line, script_limits.most_recording_lines + 1);
    EXPECT_EQ(error.message, "the recording has more than 10000000 lines");
}

} // namespace
