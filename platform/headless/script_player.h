// Plays a script: presses its keys at their emulated times and writes what its shot, text and
// state commands ask for. The headless run and a replay in the window both play one.
#pragma once

#include "platform/headless/script_source.h"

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

// Opens a script, a file or "-" for standard input, and reads it up to its first command. An
// error in those lines is reported with its line number and ends the process with status 2; a
// script that cannot be read, or a folder, is reported and gives null.
std::unique_ptr<ScriptSource> open_script(const std::string& path, ScriptKind kind);
// Says so on standard error when `dir` is no folder.
bool output_folder_exists(const std::string& dir);

class ScriptPlayer {
  public:
    ScriptPlayer(std::unique_ptr<ScriptSource> script, ScriptOutputs outputs);

    // Runs every command due by now and gives the emulated time the next one is due, or nothing
    // once the script is over. A script error, found as its line is reached, ends the program
    // with status 2, an output that cannot be written with status 1.
    std::optional<std::int64_t> run_due();
    bool over() const { return over_; }
    std::int64_t start_time_of_day() const { return script_->start_time_of_day(); }

  private:
    // The keys of a type command that the key queue had no room for yet.
    struct Typing {
        int line;
        std::vector<ScriptKey> keys;
        std::size_t next = 0;
        std::int64_t last_taken_ns; // script time the queue last took a key
    };

    void run(ScriptCommand& command);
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
    std::int64_t script_time_ns_ = 0; // where the waits so far have brought the script
    std::optional<Typing> typing_;
    bool over_ = false;
};
