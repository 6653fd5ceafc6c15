#include "app/launch.h"

#include "app/data_folder.h"
#include "app/options.h"
#include "app/recordings.h"
#include "app/run_on_backend.h"
#include "app/submit_run.h"
#include "app/time_of_day.h"
#include "app/window_module.h"
#include "app/xdg_folders.h"
#include "game/state_json.h"
#include "hosts/headless/headless_backend.h"
#include "hosts/headless/verify_backend.h"
#include "hosts/key_recorder.h"
#include "hosts/make_folders.h"
#include "hosts/modules.h"
#include "hosts/png_file.h"
#include "hosts/screenshot.h"
#include "hosts/scripts/script_player.h"
#include "machine/backend.h"
#include "machine/machine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A recording of the game from its start, to --record's file when one is named, and in the
// window also kept whole as the last game at each game's end; none when neither is wanted.
std::unique_ptr<KeyRecorder> open_recorder(const LaunchOptions& options,
                                           std::int64_t start_of_day_ns, bool keep_last) {
    if (options.record.empty() && !keep_last) return nullptr;
    RecordingStart start;
    std::string reason;
    auto recorder = std::make_unique<KeyRecorder>();
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    auto keep = [folder](const std::string& recording) { keep_last_game(folder, recording); };
    if (!start_of_recording(start_of_day_ns, start, reason) ||
        !recorder->open(options.record, start, reason,
                        keep_last ? std::function<void(const std::string&)>(keep) : nullptr)) {
        if (options.record.empty()) {
            std::fprintf(stderr, "tundo: cannot keep the last game: %s\n", reason.c_str());
            return nullptr;
        }
        std::fprintf(stderr, "tundo: cannot record to %s: %s\n", options.record.c_str(),
                     reason.c_str());
        std::exit(2);
    }
    return recorder;
}

// The window, from its module: SDL's libraries are loaded only when a window is shown. A replay
// starts at the time of day its recording did; a game otherwise at the host's, and is kept as
// the last game played.
std::unique_ptr<Backend> open_window(const LaunchOptions& options,
                                     std::unique_ptr<ScriptSource> script) {
    std::string error;
    OpenWindow* const open = module_function<OpenWindow>(window_module, window_entry, error);
    if (!open) {
        std::fprintf(stderr, "tundo: cannot open a window: %s\n", error.c_str());
        return nullptr;
    }
    const std::int64_t start_of_day_ns =
        script ? script->start_time_of_day() : host_time_of_day_ns();
    set_start_time_of_day(start_of_day_ns);
    std::unique_ptr<KeyRecorder> recorder = open_recorder(options, start_of_day_ns, !script);
    return std::unique_ptr<Backend>(open(options, std::move(script), std::move(recorder)));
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
    if (!in_fresh_folder() && !options.data_dir.empty() &&
        !enter_data_folder(options.data_dir, reason)) {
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

// A script or a recording played is opened before the data folder is entered: a recording
// that carries its files plays in a fresh folder of them, and the paths of the command line
// are then made absolute first.
std::unique_ptr<ScriptSource> open_played(LaunchOptions& options) {
    const std::string& path = options.headless ? options.script : options.replay;
    if (path.empty()) return nullptr;
    std::unique_ptr<ScriptSource> script =
        open_script(path, options.headless ? ScriptKind::script : ScriptKind::recording,
                    replay_files([&options] { make_paths_absolute(options); }));
    if (!script) std::exit(2);
    return script;
}

// --verify: the recording replayed headless in a fresh folder of its own files, nothing of the
// current folder read or written.
std::unique_ptr<Backend> open_verify(const LaunchOptions& options) {
    std::unique_ptr<ScriptSource> script =
        open_script(options.verify, ScriptKind::recording, replay_files(), refuse_recording);
    if (!script) refuse_recording({0, "cannot read the recording " + options.verify});
    return open_verify_backend(std::move(script));
}

} // namespace

PictureEncoder shot_picture(const LaunchOptions& options) {
    return options.fb_only ? nullptr : encode_screen_png;
}

int launch(int argc, char** argv, void (*program)()) {
    LaunchOptions options = read_options(argc, argv);
    if (options.submit) return submit_run(options.submitted, options.hall);
    read_game_for_recordings();
    // For checking that the game's waits skip nothing that matters: the same run, pass by pass.
    if (const char* skip = std::getenv("TUNDO_SKIP_IDLE"); skip && std::string(skip) == "0")
        make_every_pass();
    if (!options.verify.empty()) run_on_backend(open_verify(options), program);
    std::unique_ptr<ScriptSource> script = open_played(options);
    if (!enter_folders(options)) return 1;
    std::unique_ptr<Backend> backend;
    if (options.headless) {
        std::unique_ptr<KeyRecorder> recorder =
            open_recorder(options, script->start_time_of_day(), false);
        backend = open_headless_backend(
            {options.script, options.out, state_json_members, shot_picture(options)},
            std::move(script), std::move(recorder));
        if (!backend) return 2;
    } else {
        backend = open_window(options, std::move(script));
        if (!backend) return 1;
    }
    run_on_backend(std::move(backend), program);
}
