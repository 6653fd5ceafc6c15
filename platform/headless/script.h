// The script of a headless run: one command a line, read as the run needs it.
#pragma once

#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One key of a press command: a key that gives a character or an extended key, or a press of
// Shift, Ctrl or Alt alone, which gives none.
struct ScriptKey {
    bool gives_key = true;
    std::string key;
};

struct ScriptCommand {
    enum class Kind { start, wait, press, shot, text, state };
    Kind kind;
    int line = 0;
    std::int64_t ns = 0;         // start: time of day; wait: how long
    std::vector<ScriptKey> keys; // press and type
    std::string name;            // shot, text, state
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

// Parses one line into a command; blank lines and comments give none. False on an error.
bool parse_script_line(std::string_view text, int line, std::optional<ScriptCommand>& command,
                       ScriptError& error);

// Commands in order from a stream. A file is read and checked whole when opened, so that an
// error stops the run before anything happens; standard input is read line by line as needed.
class ScriptSource {
  public:
    ScriptSource(std::unique_ptr<std::istream> owned, std::istream& in, bool read_ahead);
    // False with the error filled in when the script is wrong.
    bool open(ScriptError& error);
    // The next command, or nothing at the end of the script; false on an error.
    bool next(std::optional<ScriptCommand>& command, ScriptError& error);
    // The time of day the script starts at (12:00:00 unless it begins with a start command).
    std::int64_t start_time_of_day() const { return start_ns_; }

  private:
    bool next_line(std::string_view& text);
    bool read_command(std::optional<ScriptCommand>& command, ScriptError& error);

    std::unique_ptr<std::istream> owned_;
    std::istream& in_;
    bool read_ahead_;
    std::string whole_; // read ahead: the whole script, read from `read_at_` on
    std::size_t read_at_ = 0;
    std::string line_text_; // line by line: the line last read
    int line_ = 0;
    bool first_ = true;
    std::int64_t start_ns_ = 12LL * 3600 * 1'000'000'000;
    std::deque<ScriptCommand> pending_;
};
