/*
 * Turns clock readings into a sleep or a later origin, keeping no state.
 */
#include "hosts/pacing.h"

#include <algorithm>

std::int64_t pacing_sleep_ns(std::int64_t emulated_ns, std::int64_t wall_ns,
                             std::int64_t origin_ns) {
    return std::max<std::int64_t>(origin_ns + emulated_ns - wall_ns, 0);
}

std::int64_t pacing_origin(std::int64_t emulated_ns, std::int64_t wall_ns, std::int64_t origin_ns) {
    // The origin never moves back. From 0, with wall time 180 ms and emulated time 100 ms, it
    // becomes 30 ms.
    return std::max(origin_ns, wall_ns - pacing_max_lag_ns - emulated_ns);
}
