#include "hosts/headless/headless_backend.h"

#include "hosts/scripts/script_player.h"
#include "machine/machine.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>

namespace {

class HeadlessBackend : public Backend {
  public:
    HeadlessBackend(ScriptPlayer player, std::string log_path, std::FILE* sound_log,
                    std::unique_ptr<KeyRecorder> recorder)
        : player_(std::move(player)), log_path_(std::move(log_path)), sound_log_(sound_log),
          recorder_(std::move(recorder)) {}

    void service() override;
    void finish(int status) override;
    void sound_queued(const SoundEntry& entry) override { unlogged_.push_back(entry); }

  private:
    // False once the log could not be written, which has been said on standard error.
    bool log_started_sounds();
    void log_failure();

    ScriptPlayer player_;
    std::string log_path_;
    std::FILE* sound_log_;
    std::deque<SoundEntry> unlogged_; // queued, not yet started when last looked
    bool log_failed_ = false;
    std::unique_ptr<KeyRecorder> recorder_;
};

// One line an entry as it starts to sound: the emulated time, the frequency, the length in units.
// The lines reach the file as the log's buffer fills and at the end, not in a write each service.
bool HeadlessBackend::log_started_sounds() {
    for (; !log_failed_ && !unlogged_.empty() && unlogged_.front().start_ns <= emulated_ns();
         unlogged_.pop_front()) {
        const SoundEntry& entry = unlogged_.front();
        char line[64];
        char* end = std::to_chars(line, line + 20, entry.start_ns / 1'000'000'000).ptr;
        *end++ = '.';
        // The nanoseconds, in nine digits.
        for (std::int64_t i = 8, rest = entry.start_ns % 1'000'000'000; i >= 0; --i, rest /= 10)
            end[i] = char('0' + rest % 10);
        end += 9;
        *end++ = ' ';
        end = std::to_chars(end, end + 12, entry.frequency).ptr;
        *end++ = ' ';
        end = std::to_chars(end, end + 12, entry.units).ptr;
        *end++ = '\n';
        const std::size_t size = std::size_t(end - line);
        if (std::fwrite(line, 1, size, sound_log_) != size) log_failure();
    }
    return !log_failed_;
}

void HeadlessBackend::log_failure() {
    std::fprintf(stderr, "tundo: cannot write %s: %s\n", log_path_.c_str(), std::strerror(errno));
    log_failed_ = true;
}

void HeadlessBackend::service() {
    if (!log_started_sounds()) end_program(1);
    const std::optional<std::int64_t> next = player_.run_due();
    if (!next) end_program(0);
    service_at(*next);
}

void HeadlessBackend::finish(int status) {
    if (recorder_) recorder_->finish();
    log_started_sounds();
    if (std::fclose(sound_log_) != 0 && !log_failed_) log_failure();
    if (!player_.over())
        std::fprintf(
            stderr,
            "tundo: the program ended at %.3f s of emulated time, before the end of the script\n",
            emulated_ns() / 1e9);
    std::cout.flush();
    // The log's last lines are written only now: a run whose log is not whole has failed.
    if (log_failed_ && status == 0) std::exit(1);
}

} // namespace

std::unique_ptr<Backend> open_headless_backend(HeadlessOptions options,
                                               std::unique_ptr<ScriptSource> script,
                                               std::unique_ptr<KeyRecorder> recorder) {
    if (!output_folder_exists(options.out_dir)) return nullptr;
    if (!script) script = open_script(options.script_path, ScriptKind::script);
    if (!script) return nullptr;
    const std::string log_path = options.out_dir + "/sound.log";
    std::FILE* sound_log = std::fopen(log_path.c_str(), "w");
    if (!sound_log) {
        std::fprintf(stderr, "tundo: cannot write %s: %s\n", log_path.c_str(),
                     std::strerror(errno));
        return nullptr;
    }
    set_start_time_of_day(script->start_time_of_day());
    return std::make_unique<HeadlessBackend>(
        ScriptPlayer(std::move(script),
                     {options.out_dir, std::move(options.game_state_json), options.picture}),
        log_path, sound_log, std::move(recorder));
}
