// Plays a script: presses its keys at their emulated times and writes what its shot, text and
// state commands ask for. The headless run and a replay in the window both play one.
#pragma once

#include "hosts/scripts/recording_check.h"
#include "hosts/scripts/script_source.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Makes the screen as seen into a picture file's bytes; false with the reason.
using PictureEncoder = bool (*)(std::string& picture, std::string& reason);

struct ScriptOutputs {
    std::string out_dir; // empty: the shot, text and state commands write nothing
    // The game's own state as JSON object members, for the state command.
    std::function<std::string()> game_state_json;
    // What makes a shot's NAME.png; none: a shot writes NAME.fb alone. The player itself knows
    // no picture format, so a build without one (the web page's) still plays scripts.
    PictureEncoder picture = nullptr;
};

// How a replay of a recording answers what its check finds.
struct ReplayChecks {
    // What a replay that goes out of step does; none: it says so on standard error and ends the
    // program with status 1.
    std::function<void(const OutOfStep&)> out_of_step;
    // A check of a recording whole (--verify): one without its header, cut short, or going on
    // past its end is an error.
    bool whole_recording = false;
    // Told of a script error before the program ends with status 2.
    std::function<void(const ScriptError&)> script_error;
};

// Opens a script, a file or "-" for standard input, and reads it up to its first command. An
// error in those lines is reported with its line number and ends the process with status 2; a
// script that cannot be read, or a folder, is reported and gives null.
// A recording's header is checked and its files put in place as `files` says; `on_error` is told
// of an error before the process ends.
std::unique_ptr<ScriptSource>
open_script(const std::string& path, ScriptKind kind, RecordingFiles files = {},
            const std::function<void(const ScriptError&)>& on_error = {});
// Says so on standard error when `dir` is no folder.
bool output_folder_exists(const std::string& dir);

class ScriptPlayer {
  public:
    ScriptPlayer(std::unique_ptr<ScriptSource> script, ScriptOutputs outputs,
                 ReplayChecks checks = {});

    // Runs every command due by now and gives the emulated time the next one is due, or nothing
    // once the script is over. A script error, found as its line is reached, ends the program
    // with status 2, an output that cannot be written with status 1.
    std::optional<std::int64_t> run_due();
    bool over() const { return over_; }
    std::int64_t start_time_of_day() const { return script_->start_time_of_day(); }

    // A recording's check, once its header has been read; none for a plain script.
    const RecordingCheck* check() const { return check_ ? &*check_ : nullptr; }
    const std::optional<RecordingHeader>& header() const { return script_->header(); }
    // The result lines read so far, by player (empty where none).
    const std::vector<ScriptCommand>& recorded_results() const { return results_; }
    // Reads the rest of a recording without playing it, as a check of it whole does once the
    // game has ended or gone out of step: its result lines, its end, and any error after.
    void read_rest();

  private:
    // The keys of a type command that the key queue had no room for yet.
    struct Typing {
        int line;
        std::vector<ScriptKey> keys;
        std::size_t next = 0;
        std::int64_t last_taken_ns; // script time the queue last took a key
    };

    void run(ScriptCommand& command);
    void run_recording_line(const ScriptCommand& command);
    bool check_over();
    void refuse_out_of_place(const ScriptCommand& command);
    void stop_if_out_of_step();
    void press(const ScriptCommand& command);
    void type_what_fits();
    void go_on(std::int64_t ns, int line);
    [[noreturn]] void fail_script(const ScriptError& error);
    std::string path(const std::string& name, const char* extension) const;
    void write_file(const std::string& path, std::string_view content);
    void write_state(const std::string& path);
    [[noreturn]] void fail_output(const std::string& path, const std::string& reason);

    std::unique_ptr<ScriptSource> script_;
    ScriptOutputs outputs_;
    ReplayChecks checks_;
    std::int64_t script_time_ns_ = 0; // where the waits so far have brought the script
    std::optional<Typing> typing_;
    bool over_ = false;
    std::optional<RecordingCheck> check_;
    std::unique_ptr<CheckpointWatch> watch_; // made at the first run, where the player stays
    bool checking_ = false;
    std::vector<ScriptCommand> results_;
    bool results_begun_ = false;
    int end_line_ = 0;            // the recording's end line, once read
    bool recording_over_ = false; // its end read, or the script's
};

// Says on standard error where a replay went out of step.
void report_out_of_step(const OutOfStep& out);
