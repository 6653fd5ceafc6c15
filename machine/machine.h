// The emulated machine: an integer count of nanoseconds since program start that every machine
// operation advances by its fixed cost. The game's pace, clock and waits all follow it, so a run
// is a function of the start time of day and of the key presses stamped with emulated times.
#pragma once

#include <cstdint>
#include <limits>

namespace machine_detail {
inline std::int64_t now_ns = 0;
inline std::int64_t service_due_ns = std::numeric_limits<std::int64_t>::max();
inline std::uint64_t services = 0; // services run so far
inline bool skipping_idle_passes = true;
inline std::uint64_t key_polls = 0; // poll_key's calls so far
// The clock's readings so far, and the last one: its emulated time and what it gave.
inline std::uint64_t clock_reads = 0;
inline std::int64_t last_clock_read_ns = 0;
inline float last_clock_reading = 0;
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

// Skips whole passes of a waiting loop, each `pass_ns` long, that would change nothing: as many as
// end before `until_ns` and before the backend's next service. The backend may sleep meanwhile
// and may ask for a service earlier, when something comes; the skipped passes are charged as
// though made, so a run is the same with or without the skip. Gives the number skipped.
std::int64_t skip_idle_passes(std::int64_t pass_ns, std::int64_t until_ns);
// Every pass made one by one, as a check that skipping them changes nothing.
void make_every_pass();

// The time of day at program start, in nanoseconds since midnight.
void set_start_time_of_day(std::int64_t ns);
// clock_seconds as it reads now, without charging for the read.
float clock_reading();
// The first emulated time after at_ns at which the clock reads otherwise than at at_ns.
std::int64_t clock_changes_at(std::int64_t at_ns);

std::uint32_t random_state();
void restore_random_state(std::uint32_t state);
