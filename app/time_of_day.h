#pragma once

#include <cstdint>

// The host's local time of day now, in nanoseconds since midnight: a game's clock starts there,
// and from then on follows emulated time.
std::int64_t host_time_of_day_ns();
