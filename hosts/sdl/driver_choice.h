// Which of SDL's drivers are tried, and in what order, so that a desktop without a display or a
// sound device hears only the game's own one-line notice, not the complaints of the libraries
// SDL tried on the way. A driver named in SDL_VIDEODRIVER or SDL_AUDIODRIVER still wins.
#pragma once

// Wayland is left out where its library could find no socket to connect to (no WAYLAND_SOCKET,
// no WAYLAND_DISPLAY that is a path, no XDG_RUNTIME_DIR that is one): there trying it would only
// print that XDG_RUNTIME_DIR is invalid. Called before SDL's video starts.
void choose_video_drivers();

// The sound servers first, PulseAudio and PipeWire, then ALSA and the rest in SDL's order, never
// the disk writer or the dummy. Called before SDL's audio starts.
void choose_audio_drivers();

// While one lives, ALSA's library keeps its errors to itself: opening a device that is not there
// prints eight lines of them otherwise. Looked for in the libasound that SDL has loaded, so that
// the game needs no ALSA of its own; without it, nothing changes.
class AlsaErrorsSilenced {
  public:
    AlsaErrorsSilenced();
    ~AlsaErrorsSilenced();
    AlsaErrorsSilenced(const AlsaErrorsSilenced&) = delete;
    AlsaErrorsSilenced& operator=(const AlsaErrorsSilenced&) = delete;

  private:
    void* library_ = nullptr;
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    int (*set_handler_)(ErrorHandler) = nullptr;
};
