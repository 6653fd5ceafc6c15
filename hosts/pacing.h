// Pacing of emulated time against the wall clock, for a backend that shows the game as it runs.
// An origin maps the one onto the other: emulated time t is due at wall time origin + t.
#pragma once

#include <cstdint>

// How far emulated time may fall behind the wall clock. After the host stalls, emulated time
// catches up by at most this much at full speed and then keeps the wall clock's pace again.
inline constexpr std::int64_t pacing_max_lag_ns = 50'000'000;

// How long the host must sleep until the wall clock reaches emulated time; 0 when it has.
std::int64_t pacing_sleep_ns(std::int64_t emulated_ns, std::int64_t wall_ns,
                             std::int64_t origin_ns);

// The origin, moved on when emulated time lags the wall clock by more than pacing_max_lag_ns,
// so that the lag is that much and no more.
std::int64_t pacing_origin(std::int64_t emulated_ns, std::int64_t wall_ns, std::int64_t origin_ns);
