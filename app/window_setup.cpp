/*
 * Settles each option by nested value_or calls: the innermost fallback is what a new WindowOptions
 * already holds, so a member neither source gives stays as constructed. Sound and turn keys follow
 * rules of their own. The result also carries a callback that saves later changes to the same
 * file.
 */
#include "app/window_setup.h"

#include "app/settings_file.h"
#include "app/xdg_folders.h"

#include <cstdio>

WindowOptions window_options(const LaunchOptions& options) {
    const std::string path = settings_file_path();
    const SettingsFile file = path.empty() ? SettingsFile{} : read_settings_file(path);
    const WindowSettings& given = options.window;
    WindowOptions window;
    window.fullscreen = given.fullscreen.value_or(file.fullscreen.value_or(window.fullscreen));
    window.scale = given.scale.value_or(file.scale.value_or(window.scale));
    window.smooth = given.smooth.value_or(file.smooth.value_or(window.smooth));
    window.pause_when_inactive = given.pause_when_inactive.value_or(
        file.pause_when_inactive.value_or(window.pause_when_inactive));
    // A volume given on the command line is heard even where the file mutes the sound.
    const bool sound_given = given.volume || given.mute;
    // With volume 3 given and mute set in the file, muted is false and the volume is 3. With only
    // mute=false given, the file's volume applies.
    const bool muted = sound_given ? given.mute.value_or(false) : file.mute.value_or(false);
    window.volume = muted ? 0 : given.volume.value_or(file.volume.value_or(window.volume));
    for (std::size_t turn = 0; turn < window.turn_keys.size(); ++turn)
        window.turn_keys[turn] = file.turn_keys[turn].value_or(SDLK_UNKNOWN);
    window.renderer = options.renderer;
    if (const std::string cache = xdg_base_folder("XDG_CACHE_HOME", ".cache"); !cache.empty())
        window.renderer_memory = cache + "/tundo/renderer";
    if (!path.empty()) {
        // The path is captured by copy, since the callback outlives this function's local. With no
        // path, remember stays as constructed.
        window.remember = [path](const char* setting, const std::string& value) {
            std::string reason;
            if (!remember_settings(path, {{setting, value}}, reason))
                std::fprintf(stderr, "tundo: cannot keep %s = %s in %s: %s\n", setting,
                             value.c_str(), path.c_str(), reason.c_str());
        };
    }
    return window;
}
