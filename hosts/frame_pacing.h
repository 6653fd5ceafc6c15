// The pace of a backend that shows the game as it runs (the window, the web page): a service a
// frame, a frame shown at most 60 times a second, and sleeps while emulated time is ahead of the
// wall clock (hosts/pacing).
#pragma once

#include "hosts/pacing.h"
#include "machine/machine.h"

#include <algorithm>
#include <cstdint>

inline constexpr std::int64_t frame_period_ns = 1'000'000'000 / 60;
// While something sounds, a service every 10 ms keeps the audio fed.
inline constexpr std::int64_t sounding_step_ns = 10'000'000;
// An idle game is not slept through for less than this: the next service paces it anyway.
inline constexpr std::int64_t shortest_idle_sleep_ns = 2'000'000;

// Sleeps through `sleep(ns)`, which may wake early, until the wall clock has reached emulated
// time, showing a frame through `show()` whenever `pending()` has one and a frame period has
// passed since the last. `wall` is the wall time now and is left at the time the pacing ended;
// `wall_ns()` reads the clock. Gives whether it slept.
template <typename WallNs, typename Pending, typename Show, typename Sleep>
bool keep_pace(std::int64_t& wall, std::int64_t origin_ns, std::int64_t& next_frame_ns,
               WallNs wall_ns, Pending pending, Show show, Sleep sleep) {
    bool slept = false;
    for (;;) {
        if (wall >= next_frame_ns && pending()) {
            show();
            next_frame_ns += frame_period_ns;
            if (next_frame_ns <= wall) next_frame_ns = wall + frame_period_ns;
        }
        const std::int64_t ahead_ns = pacing_sleep_ns(emulated_ns(), wall, origin_ns);
        if (ahead_ns == 0) return slept;
        // The game draws nothing while the backend sleeps: it wakes for a frame only when one
        // drawn before is still to be shown.
        sleep(pending() ? std::min(ahead_ns, next_frame_ns - wall) : ahead_ns);
        slept = true;
        wall = wall_ns();
    }
}
