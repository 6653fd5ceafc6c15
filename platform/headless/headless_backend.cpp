/*
 * Runs the program without a window under the control of a script, writing screens, text, state
 * and a sound log into an output folder. open_headless_backend checks the folder, opens the script
 * and the log, and hands them to the backend. From then on each service logs the sounds that have
 * started and runs commands until a wait lies ahead, for whose end it asks the next service. The
 * backend ends a run through end_program, with status 0 at the end of the script, 1 when an output
 * fails and 2 on a script error.
 */
#include "platform/headless/headless_backend.h"

#include "platform/headless/script.h"
#include "platform/headless/text_grid.h"
#include "platform/json_text.h"
#include "platform/keyboard_feed.h"
#include "platform/machine.h"
#include "platform/png_file.h"
#include "platform/screen.h"
#include "platform/screen_state.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <sys/stat.h>

namespace {

class HeadlessBackend : public Backend {
  public:
    HeadlessBackend(HeadlessOptions options, std::unique_ptr<ScriptSource> script,
                    std::FILE* sound_log)
        : options_(std::move(options)), script_(std::move(script)), sound_log_(sound_log) {}

    void service() override;
    void finish(int status) override;
    // Only kept here: the line is written once a service or finish finds that the entry has
    // started.
    void sound_queued(const SoundEntry& entry) override { unlogged_.push_back(entry); }

  private:
    bool log_started_sounds();
    void run(const ScriptCommand& command);
    std::string path(const std::string& name, const char* extension) const;
    void write_file(const std::string& path, const std::string& content);
    void write_state(const std::string& path);
    [[noreturn]] void fail_output(const std::string& path, const std::string& reason);

    HeadlessOptions options_;
    std::unique_ptr<ScriptSource> script_;
    std::int64_t script_time_ns_ = 0; // where the waits so far have brought the script
    // Set before each end_program call in this class, so that finish can tell such an end from one
    // the program came to by itself.
    bool script_over_ = false;
    std::FILE* sound_log_;
    std::deque<SoundEntry> unlogged_; // queued, not yet started when last looked
};

// One line an entry as it starts to sound: the emulated time, the frequency, the length in units.
bool HeadlessBackend::log_started_sounds() {
    // Entries have to be queued in the order of their starts, since the loop stops at the first
    // one still to come. A start at 1,050,000,000 ns is logged as 1.050000000: padding to nine
    // digits keeps the zeros after the point.
    for (; !unlogged_.empty() && unlogged_.front().start_ns <= emulated_ns();
         unlogged_.pop_front()) {
        const SoundEntry& entry = unlogged_.front();
        std::fprintf(sound_log_, "%lld.%09lld %d %d\n",
                     static_cast<long long>(entry.start_ns / 1'000'000'000),
                     static_cast<long long>(entry.start_ns % 1'000'000'000), entry.frequency,
                     entry.units);
    }
    return std::fflush(sound_log_) == 0;
}

void HeadlessBackend::service() {
    if (!log_started_sounds()) fail_output(path("sound", ".log"), std::strerror(errno));
    for (;;) {
        std::optional<ScriptCommand> command;
        ScriptError error;
        if (!script_->next(command, error)) {
            std::fprintf(stderr, "tundo: script line %d: %s\n", error.line, error.message.c_str());
            script_over_ = true;
            end_program(2);
        }
        if (!command) {
            script_over_ = true;
            end_program(0);
        }
        if (command->kind == ScriptCommand::Kind::wait) {
            // Waits add up in script time, so presses land at exact times whatever an operation
            // overshot by.
            script_time_ns_ += command->ns;
            // A wait that emulated time has already passed asks for no service, and the next
            // command runs at once. With waits of 0.5 s and 0.3 s, the second ends at 0.8 s even
            // if the first service came at 0.51 s.
            if (script_time_ns_ > emulated_ns()) {
                service_at(script_time_ns_);
                return;
            }
            continue;
        }
        run(*command);
    }
}

void HeadlessBackend::run(const ScriptCommand& command) {
    switch (command.kind) {
    case ScriptCommand::Kind::press:
        for (const ScriptKey& key : command.keys) {
            if (key.gives_key)
                deliver_key(key.key);
            else
                deliver_press();
        }
        return;
    case ScriptCommand::Kind::shot: {
        const std::string png = path(command.name, ".png");
        std::string reason;
        if (!write_screen_png(png, reason)) fail_output(png, reason);
        write_file(path(command.name, ".fb"),
                   std::string(reinterpret_cast<const char*>(frame_pixels()),
                               screen_width * screen_height));
        break;
    }
    case ScriptCommand::Kind::text:
        write_file(path(command.name, ".txt"), read_text_grid());
        break;
    case ScriptCommand::Kind::state:
        write_state(path(command.name, ".json"));
        break;
    // Neither gets this far: service handles a wait itself, and the script's open takes a start
    // command.
    case ScriptCommand::Kind::start:
    case ScriptCommand::Kind::wait:
        return;
    }
    // Printed and flushed only after the files are written, so a program reading this output can
    // take the name as the sign that they are there.
    std::cout << command.name << std::endl;
}

std::string HeadlessBackend::path(const std::string& name, const char* extension) const {
    return options_.out_dir + "/" + name + extension;
}

void HeadlessBackend::write_file(const std::string& path, const std::string& content) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) fail_output(path, std::strerror(errno));
    bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // The call stands before the old result so that it is made even after a failed write, and the
    // file is closed either way. Since fwrite buffers, a full disk may show only in these two
    // calls.
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written) fail_output(path, std::strerror(errno));
}

void HeadlessBackend::write_state(const std::string& path) {
    // game_state_json has to give at least one member and no outer braces, because a comma follows
    // it directly.
    std::string json = "{" + options_.game_state_json();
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

void HeadlessBackend::fail_output(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "tundo: cannot write %s: %s\n", path.c_str(), reason.c_str());
    script_over_ = true;
    end_program(1);
}

// Sounds that started since the last service still get their lines; those yet to start are left
// out.
void HeadlessBackend::finish(int) {
    log_started_sounds();
    std::fclose(sound_log_);
    if (!script_over_)
        std::fprintf(
            stderr,
            "tundo: the program ended at %.3f s of emulated time, before the end of the script\n",
            emulated_ns() / 1e9);
    std::cout.flush();
}

} // namespace

std::unique_ptr<Backend> open_headless_backend(HeadlessOptions options) {
    struct stat info;
    if (stat(options.out_dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "tundo: output folder '%s' does not exist\n", options.out_dir.c_str());
        return nullptr;
    }
    std::unique_ptr<ScriptSource> script;
    if (options.script_path == "-") {
        script = std::make_unique<ScriptSource>(nullptr, std::cin, false);
    } else {
        auto file = std::make_unique<std::ifstream>(options.script_path);
        if (!*file) {
            std::fprintf(stderr, "tundo: cannot read script '%s': %s\n",
                         options.script_path.c_str(), std::strerror(errno));
            return nullptr;
        }
        // Taken before the pointer is moved: the stream stays where it is on the heap, so the
        // reference holds for as long as the script source owns it.
        std::istream& in = *file;
        script = std::make_unique<ScriptSource>(std::move(file), in, true);
    }
    ScriptError error;
    // Comes before the log is opened, which empties an existing one: a script found wrong here
    // leaves the last run's log as it was.
    if (!script->open(error)) {
        std::fprintf(stderr, "tundo: script line %d: %s\n", error.line, error.message.c_str());
        std::exit(2);
    }
    const std::string log_path = options.out_dir + "/sound.log";
    std::FILE* sound_log = std::fopen(log_path.c_str(), "w");
    if (!sound_log) {
        std::fprintf(stderr, "tundo: cannot write %s: %s\n", log_path.c_str(),
                     std::strerror(errno));
        return nullptr;
    }
    set_start_time_of_day(script->start_time_of_day());
    return std::make_unique<HeadlessBackend>(std::move(options), std::move(script), sound_log);
}
