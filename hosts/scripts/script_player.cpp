#include "hosts/scripts/script_player.h"

#include "hosts/scripts/recording_format.h"
#include "hosts/scripts/text_grid.h"
#include "machine/backend.h"
#include "machine/keyboard_feed.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine/screen_state.h"
#include "numbers/json_text.h"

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

std::unique_ptr<ScriptSource> open_script(const std::string& path, ScriptKind kind,
                                          RecordingFiles files,
                                          const std::function<void(const ScriptError&)>& on_error) {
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
    auto script = std::make_unique<ScriptSource>(bytes_of_file(file), kind, std::move(files));
    ScriptError error;
    if (!script->open(error)) {
        report_script_error(error);
        if (on_error) on_error(error);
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

ScriptPlayer::ScriptPlayer(std::unique_ptr<ScriptSource> script, ScriptOutputs outputs,
                           ReplayChecks checks)
    : script_(std::move(script)), outputs_(std::move(outputs)), checks_(std::move(checks)) {
    if (script_->header()) check_.emplace();
    if (checks_.whole_recording && !check_)
        fail_script({1, "not a recording of this format: it has no '" +
                            std::string(recording_magic) +
                            "' line (an older recording or a script plays with --replay)"});
}

void report_out_of_step(const OutOfStep& out) {
    std::string fields;
    for (const std::string& field : out.fields) fields += (fields.empty() ? "" : ", ") + field;
    std::fprintf(stderr,
                 "tundo: the replay is out of step at the recording's checkpoint %d (%s at %s s, "
                 "line %d): %s\n  recorded: %s\n  replayed: %s\n",
                 out.checkpoint, out.kind.c_str(), script_seconds(out.ns).c_str(), out.line,
                 fields.c_str(), out.recorded.empty() ? "(nothing)" : out.recorded.c_str(),
                 out.replayed.empty() ? "(nothing)" : out.replayed.c_str());
}

void ScriptPlayer::stop_if_out_of_step() {
    if (!check_ || !check_->out_of_step()) return;
    watch_.reset();
    checking_ = false;
    if (checks_.out_of_step) {
        checks_.out_of_step(*check_->out_of_step());
        return;
    }
    report_out_of_step(*check_->out_of_step());
    over_ = true;
    end_program(1);
}

// Once the recording has no more checkpoints, those it still waits for may come until the
// game passes their time; then the check is over.
bool ScriptPlayer::check_over() {
    if (!checking_) return true;
    if (const auto until = check_->awaited_until(); until && emulated_ns() <= *until) return false;
    check_->no_more_recorded();
    watch_.reset();
    checking_ = false;
    stop_if_out_of_step();
    return true;
}

std::optional<std::int64_t> ScriptPlayer::run_due() {
    if (over_) return std::nullopt;
    if (check_ && !watch_ && !recording_over_ && !check_->out_of_step()) {
        checking_ = true;
        watch_ = std::make_unique<CheckpointWatch>([this](const Checkpoint& checkpoint) {
            check_->passed(checkpoint);
            stop_if_out_of_step();
        });
    }
    for (;;) {
        // Waits add up in script time, so presses land at exact times whatever an operation
        // overshot by.
        if (script_time_ns_ > emulated_ns()) return script_time_ns_;
        if (recording_over_ && !check_over()) return *check_->awaited_until() + 1;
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
            recording_over_ = true;
            if (!check_over()) return *check_->awaited_until() + 1;
            over_ = true;
            return std::nullopt;
        }
        if (check_) refuse_out_of_place(*command);
        if (command->kind == ScriptCommand::Kind::wait)
            go_on(command->ns, command->line);
        else
            run(*command);
    }
}

// A recording's result lines come last, before its end; after its end a replay plays what
// else is there, as a script, where a check of the recording whole refuses it.
void ScriptPlayer::refuse_out_of_place(const ScriptCommand& command) {
    if (end_line_ && checks_.whole_recording)
        fail_script({command.line, "the recording goes on after its end (line " +
                                       std::to_string(end_line_) + ")"});
    if (results_begun_ && !end_line_ && command.kind != ScriptCommand::Kind::result &&
        command.kind != ScriptCommand::Kind::end)
        fail_script({command.line, "only result lines and the end may follow a result line"});
}

// Script time never passes the latest a script may reach, so it cannot overflow; a
// recording's, the latest a recording may reach.
void ScriptPlayer::go_on(std::int64_t ns, int line) {
    if (check_ && ns > script_limits.longest_recording_ns() - script_time_ns_)
        fail_script({line, "the recording runs past " +
                               std::to_string(script_limits.longest_recording_hours) +
                               " hours of emulated time"});
    if (ns > script_limits.latest_ns() - script_time_ns_)
        fail_script({line, "the script would run past " +
                               std::to_string(script_limits.latest_years) +
                               " years of emulated time"});
    script_time_ns_ += ns;
}

// Checkpoints are compared as they come; the result lines are kept for a check of the whole
// recording, which alone reads past its end.
void ScriptPlayer::run_recording_line(const ScriptCommand& command) {
    if (end_line_) return;
    if (command.kind == ScriptCommand::Kind::end) {
        end_line_ = command.line;
        recording_over_ = true;
        return;
    }
    if (command.kind == ScriptCommand::Kind::result) {
        results_begun_ = true;
        for (const ScriptCommand& result : results_)
            if (result.player == command.player)
                fail_script({command.line,
                             "a second result line of player " + std::to_string(command.player)});
        results_.push_back(command);
        return;
    }
    if (checking_) {
        check_->recorded(command);
        stop_if_out_of_step();
    }
}

void ScriptPlayer::read_rest() {
    watch_.reset();
    for (;;) {
        std::optional<ScriptCommand> command;
        ScriptError error;
        if (!script_->next(command, error)) fail_script(error);
        if (!command) break;
        refuse_out_of_place(*command);
        if (command->kind == ScriptCommand::Kind::wait)
            go_on(command->ns, command->line);
        else if (command->kind >= ScriptCommand::Kind::checkpoint)
            run_recording_line(*command);
    }
    if (!end_line_) {
        const int line = script_->cut_at_line() ? script_->cut_at_line() : script_->line_number();
        fail_script({line, "the recording ends here without its end line: it was cut short"});
    }
    if (checking_) {
        check_->no_more_recorded();
        checking_ = false;
    }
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
    if (command.kind >= ScriptCommand::Kind::checkpoint) {
        run_recording_line(command);
        return;
    }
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
    if (checks_.script_error) checks_.script_error(error);
    over_ = true;
    end_program(2);
}

void ScriptPlayer::fail_output(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "tundo: cannot write %s: %s\n", path.c_str(), reason.c_str());
    over_ = true;
    end_program(1);
}
