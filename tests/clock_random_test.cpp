#include "machine/input.h"
#include "machine/machine.h"
#include "scripted_keys.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <iomanip>
#include <ostream>
#include <set>
#include <vector>

namespace {

constexpr double tick = 65536.0 / 1193180.0;

// Runs the machine on to `at_ns` of emulated time, counted from the start time of day.
void run_until(std::int64_t at_ns) {
    charge(at_ns - emulated_ns());
}

TEST(Clock, ReadsTheTimeOfDayInWholeTicksAndHundredths) {
    set_start_time_of_day(12LL * 3600 * seconds - emulated_ns());
    EXPECT_FLOAT_EQ(clock_reading(),
                    float(std::floor(std::floor(43200 / tick) * tick * 100) / 100));
    const float before = clock_reading();
    // Within one tick the reading stays; a tick later it has moved by one tick's hundredths.
    const double into_tick = std::fmod(43200, tick);
    run_until(emulated_ns() + std::int64_t((tick - into_tick) * 0.5 * 1e9));
    EXPECT_EQ(clock_reading(), before);
    run_until(emulated_ns() + std::int64_t(tick * 1e9));
    EXPECT_NEAR(clock_reading() - before, tick, 0.011);
}

TEST(Clock, ReadingChargesTheMachineAndKeepsCountingPastMidnight) {
    set_start_time_of_day(86399 * seconds - emulated_ns());
    const std::int64_t start = emulated_ns();
    const float before = clock_seconds();
    EXPECT_GT(emulated_ns(), start);
    EXPECT_LT(before, 86400);
    run_until(emulated_ns() + 2 * seconds);
    EXPECT_GT(clock_seconds(), 86400.5f);
}

// The tick a time of day falls in, where the next one starts and the hundredths shown, worked
// out in 128 bits from the clock's 65536 / 1193180 s a tick.
__extension__ using Wide = __int128;
constexpr Wide tick_ns_times_1193180 = Wide(65536) * 1'000'000'000;

Wide exact_tick(Wide ns) {
    return ns * 1193180 / tick_ns_times_1193180;
}
Wide exact_tick_start(Wide ticks) {
    return (ticks * tick_ns_times_1193180 + 1193180 - 1) / 1193180;
}

// Days, years and centuries on, and a nanosecond either side of a tick's start, the clock reads
// the exact tick and knows exactly when it changes.
TEST(Clock, TicksAndHundredthsAreExactHoweverLateTheTimeOfDay) {
    std::vector<std::int64_t> times = {0, 1, 43200 * seconds, 86399 * seconds};
    for (const std::int64_t ticks :
         {std::int64_t{1}, std::int64_t{18}, std::int64_t{1'573'040}, std::int64_t{59'659},
          std::int64_t{1'000'000'007}, std::int64_t{150'000'000'001}})
        for (const int offset : {-1, 0, 1})
            times.push_back(std::int64_t(exact_tick_start(ticks)) + offset);
    for (const std::int64_t time : times) {
        set_start_time_of_day(time - emulated_ns());
        const Wide ticks = exact_tick(time);
        EXPECT_EQ(clock_changes_at(emulated_ns()),
                  std::int64_t(exact_tick_start(ticks + 1)) - (time - emulated_ns()))
            << time;
        EXPECT_EQ(clock_reading(), float(double(std::int64_t(ticks * 6553600 / 1193180)) / 100))
            << time;
    }
}

TEST(Random, FirstValueFromTheStartStateIsPinned) {
    restore_random_state(327680);
    EXPECT_EQ(random_unit(), 11837123.0f / 16777216.0f);
    EXPECT_EQ(random_state(), 11837123u);
    EXPECT_NEAR(11837123.0 / 16777216.0, 0.7055475, 1e-7);
}

TEST(Random, FollowsTheLinearCongruentialRule) {
    restore_random_state(11837123);
    std::uint32_t s = 11837123;
    for (int i = 0; i < 1000; ++i) {
        s = (s * 16598013u + 12820163u) % (1u << 24);
        ASSERT_EQ(random_unit() * 16777216.0f, float(s));
    }
}

TEST(Random, WholeNumbersFromTheFloorRuleStayInRange) {
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i) seen.insert(int(std::floor(random_unit() * 6.0)) + 1);
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

struct SeedCase {
    double t;
    std::uint32_t before;
};

void PrintTo(const SeedCase& c, std::ostream* out) {
    *out << "seeded with " << std::setprecision(17) << c.t;
}

std::string seed_name(const testing::TestParamInfo<SeedCase>& info) {
    const char* names[] = {"Noon", "Midnight", "NoonAndAHalfSecond", "MinusOneAndAHalf"};
    return names[info.index];
}

class SeedRandom : public testing::TestWithParam<SeedCase> {};

TEST_P(SeedRandom, ReplacesBits8To23WithTheXorOfTheTopWordsOfTheDouble) {
    const SeedCase c = GetParam();
    std::uint64_t bits;
    std::memcpy(&bits, &c.t, sizeof bits);
    const std::uint32_t mixed = std::uint32_t((bits >> 48) ^ (bits >> 32)) & 0xFFFF;
    restore_random_state(c.before);
    seed_random(c.t);
    EXPECT_EQ(random_state(), (c.before & 0xFF) | mixed << 8);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeedRandom,
                         testing::Values(SeedCase{43200.0, 327680}, SeedCase{0.0, 0xABCDEF},
                                         SeedCase{43200.55078125, 0x123456},
                                         SeedCase{-1.5, 0xFFFFFF}),
                         seed_name);

TEST(SeedRandomExample, NoonGivesTheWordsOfItsBitPattern) {
    // 43200.0 is 0x40E5180000000000: 0x40E5 ^ 0x1800 = 0x58E5.
    restore_random_state(0x0000AB);
    seed_random(43200.0);
    EXPECT_EQ(random_state(), 0x58E5ABu);
    // Seeding twice with the same time keeps the low byte of what was drawn in between.
    random_unit();
    const std::uint32_t low = random_state() & 0xFF;
    seed_random(43200.0);
    EXPECT_EQ(random_state(), 0x58E500u | low);
}

} // namespace
