/*
 * Feeds a script's commands one at a time from a byte reader over a descriptor or a string. Bytes
 * are cut into lines and lines parsed into commands; a call that succeeds without giving a command
 * marks the script's end. open comes before next, since it takes a leading start command out of
 * the stream.
 */
#include "platform/headless/script_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

ScriptBytes bytes_of_file(int fd) {
    // Copies of the reader share the descriptor, which is closed once, when the last of them goes.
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

ScriptBytes bytes_of_text(std::string text) {
    return [text = std::move(text), at = std::size_t{0}](char* into, std::size_t most) mutable {
        // Gives 0 once the text is used up, which the line reader takes as the end: 10 bytes asked
        // for by 4 come as 4, 4, 2, 0.
        const std::size_t given = std::min(most, text.size() - at);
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
        if (line_end || (at_end_ && length > 0)) {
            ++number_;
            cut_ = !line_end;
            // The view points into piece_, so it holds only until a later call moves or refills
            // those bytes.
            line = std::string_view(begin, length);
            start_ += length + (line_end ? 1 : 0);
            return true;
        }
        if (at_end_) {
            line.reset();
            return true;
        }
        // The unfinished line moves to the front to free room behind it. piece_ must be larger
        // than the longest line: a read into no room gives 0 and would pass for the end.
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

bool ScriptSource::read_command(std::optional<ScriptCommand>& command, ScriptError& error) {
    command.reset();
    while (!command) {
        std::optional<std::string_view> line;
        if (!lines_.next(line, error)) return false;
        if (!line) return true;
        if (parse_script_line(*line, lines_.number(), command, error)) continue;
        // A recording's last line without a line feed, if it does not parse, ends the script
        // instead of failing it.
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
    first_ = false;
    return true;
}

bool ScriptSource::open(ScriptError& error) {
    std::optional<ScriptCommand> command;
    if (!read_command(command, error)) return false;
    if (command && command->kind == ScriptCommand::Kind::start)
        start_ns_ = command->ns;
    else
        opening_ = std::move(command);
    return true;
}

bool ScriptSource::next(std::optional<ScriptCommand>& command, ScriptError& error) {
    if (!opening_) return read_command(command, error);
    command = std::move(opening_);
    // A moved-from optional still counts as holding a value, so without this later calls would
    // never read on.
    opening_.reset();
    return true;
}
