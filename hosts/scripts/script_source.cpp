/*
 * Turns a stream of script bytes into commands, holding no more than a piece of it at a time. A
 * byte source fills the buffer of ScriptLines, which cuts it into numbered lines; ScriptSource
 * parses these, after first checking a recording's header and handing over the files it carries.
 * open must succeed before next is called, since it settles whether the input is a recording and
 * reads ahead to the first command. Errors travel up as false with a line number and message,
 * while the end of input is success with an empty result.
 */
#include "hosts/scripts/script_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

// The returned function owns the descriptor through the shared pointer, so copies of it read on
// from one position and the last one to go closes it. A read broken off by a signal is tried
// again; any other failure comes back negative with errno still set for the message in
// ScriptLines::next.
ScriptBytes bytes_of_file(int fd) {
    const std::shared_ptr<const int> file(new int(fd), [](const int* open) {
        close(*open);
        delete open;
    });
    return [file](char* into, std::size_t most) -> std::ptrdiff_t {
        for (;;) {
            const ssize_t got = read(*file, into, most);
            if (got >= 0 || errno != EINTR) return got;
        }
    };
}

// Gives at most `piece` bytes a call, then 0 as a file does at its end: 10 bytes in pieces of 4
// come as 4, 4, 2, 0. A piece of 0 would read as an empty text.
ScriptBytes bytes_of_text(std::string text, std::size_t piece) {
    return
        [text = std::move(text), piece, at = std::size_t{0}](char* into, std::size_t most) mutable {
            const std::size_t given = std::min({most, piece, text.size() - at});
            std::memcpy(into, text.data() + at, given);
            at += given;
            return std::ptrdiff_t(given);
        };
}

// A line as std::getline gives it: up to the next line feed, a last line without one included.
bool ScriptLines::next(std::optional<std::string_view>& line, ScriptError& error) {
    const std::size_t longest = script_limits.longest_line;
    for (;;) {
        const char* const begin = piece_ + start_;
        const auto* const line_end =
            static_cast<const char*>(std::memchr(begin, '\n', end_ - start_));
        const std::size_t length = line_end ? std::size_t(line_end - begin) : end_ - start_;
        // Known too long before its end is read, so that an endless line is never held.
        if (length > longest) {
            error = {number_ + 1,
                     "the line is longer than " + std::to_string(longest) + " characters"};
            return false;
        }
        // At the end of the input, bytes left without a line feed still make a line, marked as cut
        // so that read_command can forgive a recording broken off in the middle of one.
        if (line_end || (at_end_ && length > 0)) {
            ++number_;
            cut_ = !line_end;
            line = std::string_view(begin, length);
            start_ += length + (line_end ? 1 : 0);
            return true;
        }
        if (at_end_) {
            line.reset();
            return true;
        }
        // The unfinished line moves to the front to make room for more. This overwrites what
        // earlier views point at, so a line is good only until the next call. The buffer must be
        // larger than the longest line, or the read could ask for 0 bytes and take the answer for
        // the end.
        std::memmove(piece_, begin, length);
        start_ = 0;
        end_ = length;
        const std::ptrdiff_t got = bytes_(piece_ + end_, sizeof piece_ - end_);
        if (got < 0) {
            error = {number_ + 1, std::string("cannot read the script: ") + std::strerror(errno)};
            return false;
        }
        at_end_ = got == 0;
        end_ += std::size_t(got);
    }
}

bool ScriptSource::next_line(std::optional<std::string_view>& line, ScriptError& error) {
    if (!lines_.next(line, error)) return false;
    // A header's line ends as a script's may, with a carriage return before the line feed.
    if (line && in_header_ && line->ends_with('\r')) line->remove_suffix(1);
    // Counts only once header_ is set, so a plain script may have any number of lines.
    const int most = script_limits.most_recording_lines;
    if (line && header_ && lines_.number() > most) {
        error = {lines_.number(), "the recording has more than " + std::to_string(most) + " lines"};
        return false;
    }
    return true;
}

// Goes past lines that give no command until one does or the input ends. `first` is a line open
// has already taken from the input, parsed before any other is read.
bool ScriptSource::read_command(std::optional<ScriptCommand>& command, ScriptError& error,
                                std::optional<std::string_view> first) {
    command.reset();
    while (!command) {
        std::optional<std::string_view> line = first;
        if (first)
            first.reset();
        else if (!next_line(line, error))
            return false;
        if (!line) return true;
        if (parse_script_line(*line, lines_.number(), command, error, header_.has_value()))
            continue;
        // A broken last line of a recording counts as its end, not as an error, and its number is
        // kept for the player to report. One that still parses is taken as a command.
        if (kind_ == ScriptKind::recording && lines_.cut()) {
            cut_at_line_ = lines_.number();
            command.reset();
            return true;
        }
        return false;
    }
    if (command->kind == ScriptCommand::Kind::start && !first_) {
        error = {command->line, "start may only be the first command"};
        return false;
    }
    // Only a command clears this, so blank lines and comments may stand before start.
    first_ = false;
    return true;
}

// `first` must begin with recording_magic, as open makes sure; substr would throw on a shorter
// line.
bool ScriptSource::read_header(std::string_view first, ScriptError& error) {
    const std::string expected =
        std::string(recording_magic) + " " + std::to_string(recording_format);
    if (first != expected) {
        const std::string_view format = first.substr(recording_magic.size());
        error = {1, format.size() > 1 && format[0] == ' ' &&
                            format.find_first_not_of("0123456789", 1) == std::string_view::npos
                        ? "a recording of format " + std::string(format.substr(1)) +
                              ", which this version does not read (it reads format " +
                              std::to_string(recording_format) + ")"
                        : "expected '" + expected + "', not " + script_quoted(first)};
        return false;
    }
    // Set before the other lines are read, so that the limit on a recording's lines holds within
    // the header too.
    header_ = RecordingHeader{};
    for (int index = 1; index < header_fixed_lines; ++index) {
        std::optional<std::string_view> line;
        if (!next_line(line, error)) return false;
        std::string message = "the recording ends inside its header";
        if (!line || !read_header_line(index, *line, *header_, message)) {
            // When the input has ended, the error names the line that should have come, one past
            // the last read.
            error = {lines_.number() + (line ? 0 : 1), message};
            return false;
        }
    }
    // Asked before any file block is read, so a refused header puts no file in place.
    std::string message;
    if (files_.accept && !files_.accept(*header_, message)) {
        error = {2, message};
        return false;
    }
    // The blocks must stand in the order of these names, one for each.
    for (const std::string& name : files_.names)
        if (!read_file_block(name, error)) return false;
    return true;
}

// file NAME SIZE, then the bytes in base64 lines of 76 characters, the last one shorter
// perhaps; or file NAME none, where the file did not exist.
bool ScriptSource::read_file_block(const std::string& name, ScriptError& error) {
    std::optional<std::string_view> line;
    if (!next_line(line, error)) return false;
    const int file_line = lines_.number() + (line ? 0 : 1);
    auto fail = [&](int at, std::string message) {
        error = {at, std::move(message)};
        return false;
    };
    if (!line) return fail(file_line, "the recording ends before the block of " + name);
    const std::string opening = "file " + name + " ";
    if (!line->starts_with(opening))
        return fail(file_line, "expected the block of " + name + " ('" + opening +
                                   "SIZE' or 'none'), not " + script_quoted(*line));
    const std::string_view size_text = line->substr(opening.size());
    RecordedFile file{name, std::nullopt};
    if (size_text != "none") {
        const std::size_t largest = script_limits.largest_file_block;
        // Nine digits at most keep the number within what stoul can hold, before it is compared
        // with the limit.
        if (size_text.empty() || size_text.size() > 9 ||
            size_text.find_first_not_of("0123456789") != std::string_view::npos)
            return fail(file_line,
                        "bad size " + script_quoted(size_text) + " of the block of " + name);
        const std::size_t size = std::stoul(std::string(size_text));
        if (size > largest)
            return fail(file_line, "the block of " + name + " holds " + std::to_string(size) +
                                       " bytes, more than the " + std::to_string(largest) +
                                       " a data file may have");
        file.bytes.emplace();
        file.bytes->reserve(size);
        // Every 3 bytes or part of them take 4 characters: 100 bytes give 102 / 3 * 4 = 136, a
        // line of 76 and one of 60. A size of 0 has no lines.
        const std::size_t encoded = (size + 2) / 3 * 4;
        for (std::size_t done = 0; done < encoded; done += block_line_length) {
            const std::size_t length = std::min(block_line_length, encoded - done);
            if (!next_line(line, error)) return false;
            if (!line)
                return fail(lines_.number() + 1, "the recording ends inside the block of " + name);
            if (line->size() != length || !base64_decode_line(*line, *file.bytes))
                return fail(lines_.number(),
                            "the block of " + name + " does not decode: " +
                                (line->size() != length ? "a line of " + std::to_string(length) +
                                                              " characters expected"
                                                        : "not base64"));
        }
        // The line lengths alone do not settle the size, since 100, 101 and 102 bytes all take 136
        // characters.
        if (file.bytes->size() != size)
            return fail(lines_.number(), "the block of " + name + " decodes to " +
                                             std::to_string(file.bytes->size()) + " bytes, not " +
                                             std::to_string(size));
    }
    // Reached only with the block whole; a file without bytes stands for one that did not exist.
    std::string reason;
    if (files_.put && !files_.put(file, reason))
        return fail(file_line, "cannot put " + name + " in place: " + reason);
    return true;
}

bool ScriptSource::open(ScriptError& error) {
    std::optional<std::string_view> first;
    in_header_ = true;
    if (!next_line(first, error)) return false;
    const bool recording = first && first->starts_with(recording_magic);
    if (recording && !read_header(*first, error)) return false;
    in_header_ = false;
    std::optional<ScriptCommand> command;
    // After a header `first` is used up and its view stale, so reading goes on with a new line;
    // otherwise it is the script's own first line and still has to be parsed.
    if (!read_command(command, error, recording ? std::nullopt : first)) return false;
    // A start command is consumed here for its time of day; any other is kept for the first call
    // of next.
    if (command && command->kind == ScriptCommand::Kind::start)
        start_ns_ = command->ns;
    else
        opening_ = std::move(command);
    return true;
}

bool ScriptSource::next(std::optional<ScriptCommand>& command, ScriptError& error) {
    if (!opening_) return read_command(command, error);
    command = std::move(opening_);
    // Moving from an optional leaves it engaged, so without the reset the opening command would be
    // given again and again.
    opening_.reset();
    return true;
}
