// The emulated machine: an integer count of nanoseconds since program start that every platform
// operation advances by its fixed cost. The game's pace, clock and waits all follow it, so a run
// is a function of the start time of day and of the key presses stamped with emulated times.
#pragma once

#include <cstdint>
#include <limits>

namespace machine_detail {
inline std::int64_t now_ns = 0;
inline std::int64_t service_due_ns = std::numeric_limits<std::int64_t>::max();
void service();
} // namespace machine_detail

inline std::int64_t emulated_ns() {
    return machine_detail::now_ns;
}

// Advances emulated time by an operation's cost and lets the backend act once its due time
// is reached (keys, frames, pacing, script commands).
inline void charge(std::int64_t ns) {
    machine_detail::now_ns += ns;
    if (machine_detail::now_ns >= machine_detail::service_due_ns) machine_detail::service();
}

// The time of day at program start, in nanoseconds since midnight.
void set_start_time_of_day(std::int64_t ns);
// clock_seconds as it reads now, without charging for the read.
float clock_reading();

std::uint32_t random_state();
void restore_random_state(std::uint32_t state);
