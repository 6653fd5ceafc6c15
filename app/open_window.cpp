// Built into the window's module with platform/sdl and the window's settings; the rest of the
// program is the executable's, which lends the module its symbols.
#include "app/time_of_day.h"
#include "app/window_module.h"
#include "app/window_setup.h"
#include "game/state_json.h"
#include "platform/headless/script_player.h"
#include "platform/key_recorder.h"
#include "platform/machine.h"
#include "platform/sdl/window_backend.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" OpenWindow tundo_open_window;

// A replay starts at the time of day its recording did; a game otherwise at the host's.
Backend* tundo_open_window(const LaunchOptions& options) {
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
    return open_window_backend(std::move(window)).release();
}
