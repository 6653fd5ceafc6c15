/*
 * Takes whole seconds from the local calendar time and the fraction from the clock itself.
 */
#include "app/time_of_day.h"

#include <ctime>

std::int64_t host_time_of_day_ns() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // 01:02:03 gives (60 + 2) * 60 + 3 = 3723.
    const std::int64_t seconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
    return seconds * 1'000'000'000 + now.tv_nsec;
}
