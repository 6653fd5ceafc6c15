// The window backend: the frame buffer shown through the palette in an SDL window, keys from
// the keyboard (or from a recording played back), emulated time paced against the wall clock.
//
// To start it, attach it (attach_backend) and call its service() once, or ask for the first
// service with service_at(emulated_ns()). Every service then asks for the next, a short step of
// emulated time later; between them the game runs at full speed, and a service sleeps while
// emulated time is ahead of the wall clock, showing frames and reading keys all the while.
//
// Alt+Enter and F11 switch between the window and the whole screen, which the backend makes
// itself on an X server with no window manager to ask; F12 writes a screenshot to the current
// folder. The game sees none of these keys.
//
// When the window loses the focus or is minimised, the whole machine stands still: a service
// does not return, so neither emulated time nor the sound goes on, and the window shows that it
// is paused. A key or a click in the window ends the pause, and the game sees neither. The wall
// time that passed is kept out of the pacing.
#pragma once

#include "hosts/key_recorder.h"
#include "hosts/scripts/script_player.h"
#include "hosts/sdl/key_events.h"
#include "hosts/sdl/window_choices.h"
#include "hosts/volume.h"
#include "machine/backend.h"
#include "machine/screen_state.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct AudioLog;

// What the window did with its frames, for the tests to watch.
struct FrameLog {
    // The rows converted at each frame that converted some: the runs of those that changed.
    std::vector<std::vector<RowSpan>> uploads;
    int presents = 0;
    int paused_presents = 0; // of those, the ones that showed the window paused
    // Called after each present, so that a test may read back what the window shows.
    std::function<void()> presented;
};

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;       // 1 to largest_window_scale; 0 for the largest that fits, up to 3
    bool smooth = false; // fill the window at any scale, filtered, rather than at whole ones
    int volume = default_volume; // 0 to loudest_volume; 0 opens no sound device
    RendererChoice renderer = RendererChoice::automatic;
    // The file that keeps what the renderer probe found for automatic (probe_memory); empty for
    // none, which probes at every start.
    std::string renderer_memory;
    TurnKeys turn_keys{}; // keys that turn the snake as the arrows do, while it is steered
    // Keys from a recording; the keyboard then only switches the screen and takes screenshots.
    std::unique_ptr<ScriptPlayer> replay;
    std::unique_ptr<KeyRecorder> recorder; // finished as the program ends
    // Told when the player switches to the whole screen or back ("fullscreen", "true" or
    // "false") and when a resize gives the window another whole-number scale ("scale", "2"),
    // so that the next start opens so.
    std::function<void(const char* setting, const std::string& value)> remember;
    // Stops the whole machine while the window has lost the focus or is minimised.
    bool pause_when_inactive = true;
    FrameLog* frame_log = nullptr;
    AudioLog* audio_log = nullptr;
};

// Opens the window. When no window can be opened, says why on standard error and gives null.
std::unique_ptr<Backend> open_window_backend(WindowOptions options);
