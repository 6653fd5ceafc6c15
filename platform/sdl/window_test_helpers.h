// What the tests of the window share: the window on SDL's dummy video driver, which needs no
// display and renders in software, so what it shows can be read back; key events pushed as the
// keyboard gives them; the keys the game then reads.
#pragma once

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "platform/sdl/window_backend.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

inline constexpr std::int64_t ms = 1'000'000;

inline std::unique_ptr<Backend> open_test_window(WindowOptions options = {}) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::unique_ptr<Backend> backend = open_window_backend(std::move(options));
    if (backend) {
        attach_backend(backend.get());
        service_at(emulated_ns());
    }
    return backend;
}

inline void push_key_down(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

inline void push_text(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    SDL_PushEvent(&event);
}

// The colour the window shows at screen pixel (x, y), the window being `scale` times the screen.
inline std::uint32_t shown_colour(SDL_Window* window, int scale, int x, int y) {
    std::uint32_t pixel = 0;
    const SDL_Rect one{x * scale, y * scale, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(SDL_GetRenderer(window), &one, SDL_PIXELFORMAT_ARGB8888, &pixel,
                                   sizeof pixel),
              0)
        << SDL_GetError();
    return pixel & 0xffffffu;
}

// Every key the queue gives over some milliseconds of emulated time, a few services' worth.
inline std::vector<std::string> keys_read() {
    std::vector<std::string> keys;
    const std::int64_t until = emulated_ns() + 30 * ms;
    while (emulated_ns() < until)
        if (std::string key = poll_key(); !key.empty()) keys.push_back(key);
    return keys;
}
