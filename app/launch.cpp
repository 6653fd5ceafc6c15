#include "app/launch.h"

#include "app/data_folder.h"
#include "app/options.h"
#include "app/run_on_backend.h"
#include "app/time_of_day.h"
#include "app/window_setup.h"
#include "app/xdg_folders.h"
#include "game/state_json.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/script_player.h"
#include "platform/key_recorder.h"
#include "platform/machine.h"
#include "platform/make_folders.h"
#include "platform/png_file.h"
#include "platform/screenshot.h"
#include "platform/sdl/window_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

PictureEncoder shot_picture(const LaunchOptions& options) {
    return options.fb_only ? nullptr : encode_screen_png;
}

// A replay starts at the time of day its recording did; a game otherwise at the host's.
std::unique_ptr<Backend> open_window(const LaunchOptions& options) {
    WindowOptions window = window_options(options);
    std::int64_t start_of_day_ns = host_time_of_day_ns();
    if (!options.replay.empty()) {
        std::unique_ptr<ScriptSource> script = open_script(options.replay, ScriptKind::recording);
        if (!script) std::exit(2);
        start_of_day_ns = script->start_time_of_day();
        window.replay = std::make_unique<ScriptPlayer>(
            std::move(script),
            ScriptOutputs{options.out, state_json_members, shot_picture(options)});
    }
    set_start_time_of_day(start_of_day_ns);
    if (!options.record.empty()) {
        window.recorder = std::make_unique<KeyRecorder>();
        std::string reason;
        if (!window.recorder->open(options.record, start_of_day_ns, reason)) {
            std::fprintf(stderr, "tundo: cannot record to %s: %s\n", options.record.c_str(),
                         reason.c_str());
            std::exit(2);
        }
    }
    return open_window_backend(std::move(window));
}

// The game's files are kept in the data folder, and screenshots in the pictures folder or there;
// a run's outputs go to their own folder, made if missing as the data folder is.
bool enter_folders(const LaunchOptions& options) {
    if (!options.out.empty())
        if (const int error = make_folders(options.out)) {
            std::fprintf(stderr, "tundo: cannot make the output folder %s: %s\n",
                         options.out.c_str(), std::strerror(error));
            std::exit(2);
        }
    std::string reason;
    if (!options.data_dir.empty() && !enter_data_folder(options.data_dir, reason)) {
        std::fprintf(stderr, "tundo: cannot keep the game's files in %s: %s\n",
                     options.data_dir.c_str(), reason.c_str());
        return false;
    }
    std::string pictures = pictures_folder();
    std::error_code error;
    set_screenshot_folder(pictures.empty() ? std::filesystem::current_path(error).string()
                                           : std::move(pictures));
    return true;
}

} // namespace

int launch(int argc, char** argv, void (*program)()) {
    const LaunchOptions options = read_options(argc, argv);
    if (!enter_folders(options)) return 1;
    // For checking that the game's waits skip nothing that matters: the same run, pass by pass.
    if (const char* skip = std::getenv("TUNDO_SKIP_IDLE"); skip && std::string(skip) == "0")
        make_every_pass();
    std::unique_ptr<Backend> backend;
    if (options.headless) {
        backend = open_headless_backend(
            {options.script, options.out, state_json_members, shot_picture(options)});
        if (!backend) return 2;
    } else {
        backend = open_window(options);
        if (!backend) return 1;
    }
    run_on_backend(std::move(backend), program);
}
