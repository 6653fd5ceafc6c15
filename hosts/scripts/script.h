// The language of a headless script: one command a line.
#pragma once

#include "machine/checkpoint.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a script may be, each bound named in the error that refuses more.
struct ScriptLimits {
    std::size_t longest_line = 4096;                // characters, its line end not counted
    std::int64_t longest_wait_seconds = 10'000'000; // one wait is shorter
    int latest_years = 100; // of emulated time all the waits may reach, of 365.25 days
    constexpr std::int64_t latest_ns() const {
        return std::int64_t{latest_years} * 31'557'600 * 1'000'000'000;
    }
    // A recording (one that begins with its header) is bounded closer, so that checking one
    // takes a bounded time and memory whatever the file.
    int longest_recording_hours = 100;           // of emulated time its waits may reach
    int most_recording_lines = 10'000'000;       // lines in all
    std::size_t largest_file_block = 256 * 1024; // bytes of one data file it carries, decoded
    std::size_t most_fields = 16;                // named values of one checkpoint or result line
    // Checkpoints passed on one side and not yet on the other: a recording and its replay
    // that go this far apart are out of step.
    std::size_t most_checkpoints_apart = 8;
    constexpr std::int64_t longest_recording_ns() const {
        return std::int64_t{longest_recording_hours} * 3600 * 1'000'000'000;
    }
};
inline constexpr ScriptLimits script_limits;

// One key of a press command: a key that gives a character or an extended key, or a press of
// Shift, Ctrl or Alt alone, which gives none.
struct ScriptKey {
    bool gives_key = true;
    std::string key;
};

struct ScriptCommand {
    // checkpoint, result and end are a recording's own lines (docs/recordings.md).
    enum class Kind { start, wait, press, type, shot, text, state, checkpoint, result, end };
    Kind kind = Kind::wait;
    int line = 0;
    std::int64_t ns = 0;         // start: time of day; wait: how long; checkpoint: when
    std::vector<ScriptKey> keys; // press and type
    std::string name;            // shot, text, state; checkpoint: its kind's name
    std::uint64_t digest = 0;    // checkpoint
    int player = 0;              // result
    CheckpointFields fields;     // checkpoint and result
};

// A script error: the line it is on and what is wrong.
struct ScriptError {
    int line;
    std::string message;
};

// The name a press command gives the key (empty for a press of Shift, Ctrl or Alt alone), or
// nothing when no name gives it.
std::string script_key_name(std::string_view key);

// Seconds with all nine decimals ("0.150450000"), which a script reads back as these exact
// nanoseconds.
std::string script_seconds(std::int64_t ns);

// Parses one line into a command; blank lines and comments give none. False on an error. A
// recording's own lines are commands only where `recording` says the script is one.
bool parse_script_line(std::string_view text, int line, std::optional<ScriptCommand>& command,
                       ScriptError& error, bool recording = false);
// Text of a script as an error message shows it, quoted: every byte that is not printable ASCII
// written out as an escape.
std::string script_quoted(std::string_view text);
