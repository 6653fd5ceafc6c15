// Built into the window's module with hosts/sdl and the window's settings; the rest of the
// program is the executable's, which lends the module its symbols.
#include "app/window_module.h"
#include "app/window_setup.h"
#include "game/state_json.h"
#include "hosts/sdl/window_backend.h"

#include <memory>

extern "C" OpenWindow tundo_open_window;

Backend* tundo_open_window(const LaunchOptions& options, std::unique_ptr<ScriptSource> script,
                           std::unique_ptr<KeyRecorder> recorder) {
    WindowOptions window = window_options(options);
    if (script)
        window.replay = std::make_unique<ScriptPlayer>(
            std::move(script),
            ScriptOutputs{options.out, state_json_members, shot_picture(options)});
    window.recorder = std::move(recorder);
    return open_window_backend(std::move(window)).release();
}
