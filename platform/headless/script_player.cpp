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
#include <fstream>
#include <iostream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<ScriptSource> open_script(const std::string& path) {
    std::unique_ptr<ScriptSource> script;
    if (path == "-") {
        script = std::make_unique<ScriptSource>(nullptr, std::cin, false);
    } else {
        auto file = std::make_unique<std::ifstream>(path);
        if (!*file) {
            std::fprintf(stderr, "tundo: cannot read script '%s': %s\n", path.c_str(),
                         std::strerror(errno));
            return nullptr;
        }
        std::istream& in = *file;
        script = std::make_unique<ScriptSource>(std::move(file), in, true);
    }
    ScriptError error;
    if (!script->open(error)) {
        std::fprintf(stderr, "tundo: script line %d: %s\n", error.line, error.message.c_str());
        std::exit(2);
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
        std::optional<ScriptCommand> command;
        ScriptError error;
        if (!script_->next(command, error)) {
            std::fprintf(stderr, "tundo: script line %d: %s\n", error.line, error.message.c_str());
            over_ = true;
            end_program(2);
        }
        if (!command) {
            over_ = true;
            return std::nullopt;
        }
        if (command->kind == ScriptCommand::Kind::wait)
            script_time_ns_ += command->ns;
        else
            run(*command);
    }
}

void ScriptPlayer::run(const ScriptCommand& command) {
    if (command.kind == ScriptCommand::Kind::press) {
        for (const ScriptKey& key : command.keys) {
            if (key.gives_key)
                deliver_key(key.key);
            else
                deliver_press();
        }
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

void ScriptPlayer::fail_output(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "tundo: cannot write %s: %s\n", path.c_str(), reason.c_str());
    over_ = true;
    end_program(1);
}
