/*
 * Builds comma-separated lists out of the drivers compiled into SDL and sets them as hints, which
 * SDL reads when the subsystem starts. The ALSA class depends on the opposite order: the library
 * must already be loaded when an object is made, and the object must outlive the calls it is to
 * keep quiet.
 */
#include "hosts/sdl/driver_choice.h"

#include <SDL.h>

#include <algorithm>
#include <dlfcn.h>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool is_path(const char* text) {
    return text && text[0] == '/';
}

std::string joined(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ",") + name;
    return list;
}

bool named(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void choose_video_drivers() {
    if (SDL_getenv("WAYLAND_SOCKET") || is_path(SDL_getenv("WAYLAND_DISPLAY")) ||
        is_path(SDL_getenv("XDG_RUNTIME_DIR")))
        return;
    std::vector<std::string> drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (std::string_view(SDL_GetVideoDriver(i)) != "wayland")
            drivers.emplace_back(SDL_GetVideoDriver(i));
    SDL_SetHint(SDL_HINT_VIDEODRIVER, joined(drivers).c_str());
}

void choose_audio_drivers() {
    std::vector<std::string> servers;
    std::vector<std::string> others;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string_view name = SDL_GetAudioDriver(i);
        if (named(name, {"pulseaudio", "pipewire"}))
            servers.emplace_back(name);
        else if (!named(name, {"disk", "dummy"}))
            others.emplace_back(name);
    }
    // Both servers keep SDL's order between themselves: alsa, disk, pipewire, pulseaudio becomes
    // "pipewire,pulseaudio,alsa".
    servers.insert(servers.end(), others.begin(), others.end());
    SDL_SetHint(SDL_HINT_AUDIODRIVER, joined(servers).c_str());
}

AlsaErrorsSilenced::AlsaErrorsSilenced() {
    // RTLD_NOLOAD gives a handle only if the library is in the process already, but it still adds
    // a reference, which the destructor's dlclose gives back.
    library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!library_) return;
    set_handler_ =
        reinterpret_cast<int (*)(ErrorHandler)>(dlsym(library_, "snd_lib_error_set_handler"));
    if (set_handler_) set_handler_(ignore_alsa_error);
}

// Its own handler again, which prints.
AlsaErrorsSilenced::~AlsaErrorsSilenced() {
    // Null restores ALSA's default handler; this comes before the reference to the library is
    // dropped.
    if (set_handler_) set_handler_(nullptr);
    if (library_) dlclose(library_);
}
