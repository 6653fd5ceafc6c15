// What the tests of the window share: the window on SDL's dummy video driver, which needs no
// display and renders in software, so what it shows can be read back; key and window events
// pushed as SDL gives them; the keys the game then reads.
#pragma once

#include "hosts/headless/headless_backend.h"
#include "hosts/key_recorder.h"
#include "hosts/sdl/window_backend.h"
#include "machine/backend.h"
#include "machine/busy_wait.h"
#include "machine/input.h"
#include "machine/machine.h"
#include "tests/run_helpers.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

inline constexpr std::int64_t ms = 1'000'000;

// On SDL's dummy video driver, or on the one named (x11, on a display the test has set).
inline std::unique_ptr<Backend> open_test_window(WindowOptions options = {},
                                                 const char* video_driver = "dummy") {
    setenv("SDL_VIDEODRIVER", video_driver, 1);
    std::unique_ptr<Backend> backend = open_window_backend(std::move(options));
    if (backend) {
        attach_backend(backend.get());
        service_at(emulated_ns());
    }
    return backend;
}

inline void finish_window(std::unique_ptr<Backend>& backend) {
    attach_backend(nullptr);
    backend->finish(0);
}

// The backend's window, the only one SDL has made since it started.
inline SDL_Window* the_window() {
    return SDL_GetWindowFromID(1);
}

inline bool fullscreen() {
    return SDL_GetWindowFlags(the_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// A key-down, or with `repeat` one that the key held down repeats.
inline void push_key_down(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

inline void push_key_up(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
}

inline void push_text(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    SDL_PushEvent(&event);
}

// An event of the backend's window.
inline void push_window_event(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.windowID = 1;
    SDL_PushEvent(&event);
}

// The colour the window shows at the middle of screen pixel (x, y), at whatever scale and
// wherever on the window the screen is shown.
inline std::uint32_t shown_colour(SDL_Window* window, int x, int y) {
    std::uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderLogicalToWindow(SDL_GetRenderer(window), float(x) + 0.5f, float(y) + 0.5f, &one.x,
                              &one.y);
    EXPECT_EQ(SDL_RenderReadPixels(SDL_GetRenderer(window), &one, SDL_PIXELFORMAT_ARGB8888, &pixel,
                                   sizeof pixel),
              0)
        << SDL_GetError();
    return pixel & 0xffffffu;
}

// Every key the queue gives over some milliseconds of emulated time, a few services' worth.
inline std::vector<std::string> keys_read(std::int64_t over_ns = 30 * ms) {
    std::vector<std::string> keys;
    const std::int64_t until = emulated_ns() + over_ns;
    while (emulated_ns() < until)
        if (std::string key = poll_key(); !key.empty()) keys.push_back(key);
    return keys;
}

using Seen = std::vector<std::pair<std::string, std::int64_t>>;

// Keys waited for by polling alone, as the game's prompts wait, or by polling and reading the
// clock, as its stops wait; each with the emulated time it was read at.
inline Seen take_keys(int count, bool reading_the_clock) {
    Seen seen;
    for (int n = 0; n < count; ++n) {
        BusyWait wait;
        std::string key;
        do {
            key = poll_key();
            if (reading_the_clock) clock_seconds();
            if (key.empty()) wait.pass();
        } while (key.empty());
        seen.emplace_back(key, emulated_ns());
    }
    return seen;
}

inline Seen take_four_keys() {
    Seen seen = take_keys(2, false);
    const Seen more = take_keys(2, true);
    seen.insert(seen.end(), more.begin(), more.end());
    return seen;
}

// Has the window's options record its keys to `recording`, from 10:00 with the emulated clock at
// its start, as replay_headless plays them back; false with the reason.
inline bool record_keys(WindowOptions& options, const std::string& recording, std::string& reason) {
    constexpr std::int64_t start_of_day = 10LL * 3600 * 1'000'000'000;
    machine_detail::now_ns = 0;
    set_start_time_of_day(start_of_day);
    options.recorder = std::make_unique<KeyRecorder>();
    RecordingStart start;
    start.start_of_day_ns = start_of_day;
    start.header = {recording_format, "test", "test", {"none"}, "2000-01-01T00:00:00Z"};
    return options.recorder->open(recording, start, reason);
}

// A recording made in the window, played headless from the start of the day, attached; it goes
// on past its last key, so that its end does not end the test.
inline std::unique_ptr<Backend> replay_headless(const std::string& recording,
                                                const TempDir& outputs) {
    write_file(recording, read_file(recording) + "wait 10\n");
    machine_detail::now_ns = 0;
    std::unique_ptr<Backend> headless =
        open_headless_backend({recording, outputs.path.string(), [] { return std::string(); }});
    if (headless) {
        attach_backend(headless.get());
        service_at(0);
    }
    return headless;
}
