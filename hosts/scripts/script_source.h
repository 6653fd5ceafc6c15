// A script's commands, read a line at a time as the run reaches them, in one pass: what is held
// at any moment is one line and one piece of the file, however long or endless the input.
#pragma once

#include "hosts/scripts/recording_format.h"
#include "hosts/scripts/script.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a script's bytes come from: up to `most` of them into `into`, how many were given, 0 at
// the end, -1 with errno set on a failure. A read may give any part of what is there.
using ScriptBytes = std::function<std::ptrdiff_t(char* into, std::size_t most)>;
// The bytes of an open file, a pipe or a device, read as they come; the file is closed with the
// last copy of what this gives.
ScriptBytes bytes_of_file(int fd);
// A text's bytes, at most `piece` of them a read, as a pipe may give them.
ScriptBytes bytes_of_text(std::string text,
                          std::size_t piece = std::numeric_limits<std::size_t>::max());

// The lines of a script, each given without its line end and numbered from 1.
class ScriptLines {
  public:
    explicit ScriptLines(ScriptBytes bytes) : bytes_(std::move(bytes)) {}
    ScriptLines(const ScriptLines&) = delete;
    ScriptLines& operator=(const ScriptLines&) = delete;

    // The next line, valid until the next call, or nothing at the end; false with the error
    // filled in for a line too long or a failed read.
    bool next(std::optional<std::string_view>& line, ScriptError& error);
    // The number of the line last given.
    int number() const { return number_; }
    // Whether the line last given had no line end: the last line of a file cut short, perhaps.
    bool cut() const { return cut_; }

  private:
    ScriptBytes bytes_;
    // What has been read and not yet given, from start_ to end_; room for one whole line of the
    // longest and the line end after it, and for a read of some size besides.
    char piece_[4 * (script_limits.longest_line + 1)];
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    bool at_end_ = false;
    int number_ = 0;
    bool cut_ = false;
};

// A script read as a script (any error stops it) or as a recording, which a full disk or a kill
// may have cut short: a last line that has no line end and is no command ends it there.
enum class ScriptKind { script, recording };

// What a recording's header is checked against and where the files it carries go.
struct RecordingFiles {
    // The files a recording carries, in their order; a header with others is refused.
    std::vector<std::string> names;
    // Whether the header's fixed lines are of a recording this program plays; false with the
    // message (another version). None: any.
    std::function<bool(const RecordingHeader& header, std::string& message)> accept;
    // Puts a file the recording carries in place; false with the reason. None: the blocks are
    // read and checked, and kept nowhere.
    std::function<bool(const RecordedFile& file, std::string& reason)> put;
};

class ScriptSource {
  public:
    ScriptSource(ScriptBytes bytes, ScriptKind kind, RecordingFiles files = {})
        : lines_(std::move(bytes)), kind_(kind), files_(std::move(files)) {}

    // Reads up to the script's first command, taking its start time when it gives one; false
    // with the error filled in when those lines are wrong.
    bool open(ScriptError& error);
    // The next command, or nothing at the end of the script; false on an error.
    bool next(std::optional<ScriptCommand>& command, ScriptError& error);
    // The time of day the script starts at (12:00:00 unless it begins with a start command).
    std::int64_t start_time_of_day() const { return start_ns_; }
    // The line a recording ended at, cut short, once it has ended so; 0 otherwise.
    int cut_at_line() const { return cut_at_line_; }
    // The header of a script that begins with one (a recording of this format), once open.
    const std::optional<RecordingHeader>& header() const { return header_; }
    // Whether the error open gave is one of the header's.
    bool failed_in_header() const { return in_header_; }
    // The number of the last line read.
    int line_number() const { return lines_.number(); }

  private:
    bool next_line(std::optional<std::string_view>& line, ScriptError& error);
    bool read_command(std::optional<ScriptCommand>& command, ScriptError& error,
                      std::optional<std::string_view> first = std::nullopt);
    bool read_header(std::string_view first, ScriptError& error);
    bool read_file_block(const std::string& name, ScriptError& error);

    ScriptLines lines_;
    ScriptKind kind_;
    RecordingFiles files_;
    std::optional<RecordingHeader> header_;
    bool in_header_ = false;
    bool first_ = true;
    std::int64_t start_ns_ = 12LL * 3600 * 1'000'000'000;
    std::optional<ScriptCommand> opening_; // the first command, read by open, when not a start
    int cut_at_line_ = 0;
};
