#include "platform/headless/script_player.h"

#include "platform/backend.h"
#include "platform/headless/text_grid.h"
#include "platform/json_text.h"
#include "platform/keyboard_feed.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "platform/screen_state.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A type command's keys that the key queue has no room for are pressed as the game takes keys:
// the player looks again this often, and gives up when the game has taken none for so long.
constexpr std::int64_t typing_look_again_ns = 10'000'000;
constexpr int typing_patience_seconds = 10;

void report_script_error(const ScriptError& error) {
    std::fprintf(stderr, "tundo: script line %d: %s\n", error.line, error.message.c_str());
}

} // namespace

std::unique_ptr<ScriptSource> open_script(const std::string& path, ScriptKind kind) {
    const int file = path == "-" ? fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                                 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string reason = file < 0 ? std::strerror(errno) : "";
    struct stat info;
    if (file >= 0 && fstat(file, &info) == 0 && S_ISDIR(info.st_mode)) {
        reason = "it is a folder";
        close(file);
    }
    if (!reason.empty()) {
        if (kind == ScriptKind::recording)
            std::fprintf(stderr, "tundo: cannot read the recording %s: %s\n", path.c_str(),
                         reason.c_str());
        else
            std::fprintf(stderr, "tundo: cannot read script '%s': %s\n", path.c_str(),
                         reason.c_str());
        return nullptr;
    }
    auto script = std::make_unique<ScriptSource>(bytes_of_file(file), kind);
    ScriptError error;
    if (!script->open(error)) {
        report_script_error(error);
        end_program(2);
    }
    return script;
}

bool output_folder_exists(const std::string& dir) {
    struct stat info;
    if (stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
    std::fprintf(stderr, "tundo: output folder '%s' does not exist\n", dir.c_str());
    return false;
}

ScriptPlayer::ScriptPlayer(std::unique_ptr<ScriptSource> script, ScriptOutputs outputs)
    : script_(std::move(script)), outputs_(std::move(outputs)) {}

std::optional<std::int64_t> ScriptPlayer::run_due() {
    if (over_) return std::nullopt;
    for (;;) {
        // Waits add up in script time, so presses land at exact times whatever an operation
        // overshot by.
        if (script_time_ns_ > emulated_ns()) return script_time_ns_;
        if (typing_) {
            type_what_fits();
            continue;
        }
        std::optional<ScriptCommand> command;
        ScriptError error;
        if (!script_->next(command, error)) fail_script(error);
        if (!command) {
            if (const int line = script_->cut_at_line())
                std::fprintf(stderr, "tundo: the recording ends at line %d, cut short\n", line);
            over_ = true;
            return std::nullopt;
        }
        if (command->kind == ScriptCommand::Kind::wait)
            go_on(command->ns, command->line);
        else
            run(*command);
    }
}

// Script time never passes the latest a script may reach, so it cannot overflow.
void ScriptPlayer::go_on(std::int64_t ns, int line) {
    if (ns > script_limits.latest_ns() - script_time_ns_)
        fail_script({line, "the script would run past " +
                               std::to_string(script_limits.latest_years) +
                               " years of emulated time"});
    script_time_ns_ += ns;
}

// A press is a keyboard's: a key that finds the queue full is lost, as it was in the game a
// recording keeps.
void ScriptPlayer::press(const ScriptCommand& command) {
    int lost = 0;
    for (const ScriptKey& key : command.keys) {
        if (!key.gives_key)
            deliver_press();
        else if (!deliver_key(key.key))
            ++lost;
    }
    if (lost)
        std::fprintf(stderr,
                     "tundo: script line %d: %d of the keys pressed found the key queue full (%d "
                     "keys) and are lost\n",
                     command.line, lost, key_queue_capacity);
}

// A script's writer means every character typed to arrive: what the queue has no room for waits
// until the game has taken keys, and the script's later lines wait with it.
void ScriptPlayer::type_what_fits() {
    Typing& typing = *typing_;
    const std::size_t taken_before = typing.next;
    while (typing.next < typing.keys.size() && key_queue_room() > 0)
        deliver_key(typing.keys[typing.next++].key);
    if (typing.next == typing.keys.size()) {
        typing_.reset();
        return;
    }
    if (typing.next > taken_before)
        typing.last_taken_ns = script_time_ns_;
    else if (script_time_ns_ - typing.last_taken_ns >= typing_patience_seconds * 1'000'000'000LL)
        fail_script({typing.line,
                     "the game has taken no key for " + std::to_string(typing_patience_seconds) +
                         " seconds: " + std::to_string(typing.keys.size() - typing.next) +
                         " of the " + std::to_string(typing.keys.size()) +
                         " characters typed were never pressed"});
    go_on(typing_look_again_ns, typing.line);
}

void ScriptPlayer::run(ScriptCommand& command) {
    if (command.kind == ScriptCommand::Kind::press) {
        press(command);
        return;
    }
    if (command.kind == ScriptCommand::Kind::type) {
        typing_ = Typing{command.line, std::move(command.keys), 0, script_time_ns_};
        return;
    }
    if (outputs_.out_dir.empty()) return;
    switch (command.kind) {
    case ScriptCommand::Kind::shot: {
        if (outputs_.picture) {
            const std::string png_path = path(command.name, ".png");
            std::string png, reason;
            if (!outputs_.picture(png, reason)) fail_output(png_path, reason);
            write_file(png_path, png);
        }
        write_file(path(command.name, ".fb"),
                   {reinterpret_cast<const char*>(frame_pixels()), screen_width * screen_height});
        break;
    }
    case ScriptCommand::Kind::text:
        write_file(path(command.name, ".txt"), read_text_grid());
        break;
    case ScriptCommand::Kind::state:
        write_state(path(command.name, ".json"));
        break;
    default:
        return;
    }
    std::cout << command.name << std::endl;
}

std::string ScriptPlayer::path(const std::string& name, const char* extension) const {
    return outputs_.out_dir + "/" + name + extension;
}

// An output is written over any file of its name and then cut to its length. Emptying the file
// first would cost more than making the output: ext4 writes a file that was emptied and filled
// again out to the disk when it is closed, and a run reuses its names many times.
void ScriptPlayer::write_file(const std::string& path, std::string_view content) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (file < 0) fail_output(path, std::strerror(errno));
    int failure = 0;
    for (std::size_t done = 0; !failure && done < content.size();) {
        const ssize_t wrote = ::write(file, content.data() + done, content.size() - done);
        if (wrote >= 0)
            done += std::size_t(wrote);
        else if (errno != EINTR)
            failure = errno;
    }
    // Only a regular file has a length to cut; outputs may go to a pipe or a device by a link.
    struct stat info;
    if (!failure && fstat(file, &info) == 0 && S_ISREG(info.st_mode) &&
        ftruncate(file, off_t(content.size())) != 0)
        failure = errno;
    if (close(file) != 0 && !failure) failure = errno;
    if (failure) fail_output(path, std::strerror(failure));
}

void ScriptPlayer::write_state(const std::string& path) {
    std::string json = "{" + outputs_.game_state_json();
    json += ", \"random_state\": " + std::to_string(random_state());
    json += ", \"clock\": " + json_number(clock_reading());
    json += ", \"emulated_ns\": " + std::to_string(emulated_ns());
    json += ", \"palette\": [";
    const auto& palette = current_palette();
    for (int i = 0; i < 16; ++i) {
        json += i ? ", [" : "[";
        json += std::to_string(palette[i].red) + ", " + std::to_string(palette[i].green) + ", " +
                std::to_string(palette[i].blue) + "]";
    }
    const TextCursor cursor = current_text_cursor();
    json += "], \"text_color\": " + std::to_string(current_text_color());
    json += ", \"text_cursor\": [" + std::to_string(cursor.row) + ", " +
            std::to_string(cursor.column) + "]}\n";
    write_file(path, json);
}

void ScriptPlayer::fail_script(const ScriptError& error) {
    report_script_error(error);
    over_ = true;
    end_program(2);
}

void ScriptPlayer::fail_output(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "tundo: cannot write %s: %s\n", path.c_str(), reason.c_str());
    over_ = true;
    end_program(1);
}
