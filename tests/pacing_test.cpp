#include "hosts/pacing.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t ms = 1'000'000;

struct PacingCase {
    const char* what;
    std::int64_t emulated_ns;
    std::int64_t wall_ns;
    std::int64_t origin_ns;
    std::int64_t sleep_ns;
    std::int64_t origin_after_ns;
};

TEST(Pacing, SleepsWhileAheadAndBoundsTheLag) {
    const PacingCase cases[] = {
        {"on time", 500 * ms, 1500 * ms, 1000 * ms, 0, 1000 * ms},
        {"ahead", 503 * ms, 1500 * ms, 1000 * ms, 3 * ms, 1000 * ms},
        {"ahead of a moved origin", 10 * ms, 1500 * ms, 1495 * ms, 5 * ms, 1495 * ms},
        {"a little behind", 480 * ms, 1500 * ms, 1000 * ms, 0, 1000 * ms},
        {"behind by the bound", 450 * ms, 1500 * ms, 1000 * ms, 0, 1000 * ms},
        {"far behind", 100 * ms, 1500 * ms, 1000 * ms, 0, 1350 * ms},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pacing_sleep_ns(c.emulated_ns, c.wall_ns, c.origin_ns), c.sleep_ns);
        const std::int64_t origin = pacing_origin(c.emulated_ns, c.wall_ns, c.origin_ns);
        EXPECT_EQ(origin, c.origin_after_ns);
        EXPECT_LE(c.wall_ns - (origin + c.emulated_ns), pacing_max_lag_ns);
    }
}

// A backend's use of pacing on a made-up host: each service it moves the origin, sleeps what it
// is told, and lets the game run a step of emulated time that costs the host little.
struct SimulatedHost {
    std::int64_t wall_ns = 0;
    std::int64_t origin_ns = 0;
    std::int64_t emulated_ns = 0;

    void run_for(std::int64_t emulated_span_ns) {
        const std::int64_t until = emulated_ns + emulated_span_ns;
        while (emulated_ns < until) {
            origin_ns = pacing_origin(emulated_ns, wall_ns, origin_ns);
            wall_ns += pacing_sleep_ns(emulated_ns, wall_ns, origin_ns);
            emulated_ns += 2 * ms;
            wall_ns += ms / 10;
        }
    }
};

TEST(Pacing, KeepsTheWallClocksPaceAndCatchesUpAStallOnlyByTheBound) {
    SimulatedHost host;
    host.run_for(1000 * ms);
    EXPECT_GE(host.wall_ns, 998 * ms);
    EXPECT_LE(host.wall_ns, 1001 * ms);

    host.wall_ns += 2000 * ms;
    const std::int64_t wall_after_stall = host.wall_ns;
    host.run_for(1000 * ms);
    // The first 50 ms of emulated time after the stall run at once; the rest at the wall's pace.
    EXPECT_GE(host.wall_ns - wall_after_stall, 1000 * ms - pacing_max_lag_ns - 2 * ms);
    EXPECT_LE(host.wall_ns - wall_after_stall, 1000 * ms - pacing_max_lag_ns + 2 * ms);
}

} // namespace
