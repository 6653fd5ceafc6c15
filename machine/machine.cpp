#include "machine/machine.h"
#include "machine/backend.h"

#include <algorithm>
#include <cstdlib>

namespace {

Backend* attached = nullptr;
std::int64_t start_time_of_day_ns = 0;

// One PC clock tick is 65536 / 1193180 s, in lowest terms 3,276,800,000,000 / 59,659 ns; the time
// of day is read in whole ticks and shown in whole hundredths, 327,680 / 59,659 of them a tick,
// as the PC's clock gave it.
constexpr std::int64_t tick_ns_numerator = 3'276'800'000'000;
constexpr std::int64_t tick_ns_denominator = 59'659;
constexpr std::int64_t tick_hundredths_numerator = 327'680;

} // namespace

void machine_detail::service() {
    service_due_ns = std::numeric_limits<std::int64_t>::max();
    ++services;
    if (attached) attached->service();
}

void make_every_pass() {
    machine_detail::skipping_idle_passes = false;
}

std::int64_t skip_idle_passes(std::int64_t pass_ns, std::int64_t until_ns) {
    using machine_detail::now_ns;
    using machine_detail::service_due_ns;
    if (!machine_detail::skipping_idle_passes || pass_ns <= 0 || until_ns <= now_ns + pass_ns)
        return 0;
    if (attached) until_ns = std::min(until_ns, attached->idle(until_ns));
    // A pass that ends at a service's due time is made, so that the service comes within it.
    const std::int64_t end = std::min(until_ns, service_due_ns);
    if (end <= now_ns + pass_ns) return 0;
    const std::int64_t passes = (end - now_ns - 1) / pass_ns;
    now_ns += passes * pass_ns;
    return passes;
}

void attach_backend(Backend* backend) {
    attached = backend;
    machine_detail::service_due_ns = std::numeric_limits<std::int64_t>::max();
}

void service_at(std::int64_t at_ns) {
    machine_detail::service_due_ns = at_ns;
}

void announce_sound(const SoundEntry& entry) {
    if (attached) attached->sound_queued(entry);
}

void end_program(int status) {
    if (attached) {
        Backend* ending = attached;
        attached = nullptr;
        ending->finish(status);
    }
    std::exit(status);
}

namespace {

// The clock reading of one PC tick: the emulated times it covers and what it gives. Found anew
// only when a reading falls outside it, so a reading costs a compare.
struct ClockTick {
    std::int64_t from_ns = 1;
    std::int64_t until_ns = 0;
    float reading = 0;
};

ClockTick tick;

// a / b rounded down, for b > 0.
std::int64_t floor_divide(std::int64_t a, std::int64_t b) {
    const std::int64_t quotient = a / b;
    return a % b < 0 ? quotient - 1 : quotient;
}

// The tick a time of day in ns falls in. The time is split at whole numerators first, so that
// no product leaves 64 bits however long the run, and no division needs 128.
std::int64_t tick_of(std::int64_t ns) {
    const std::int64_t whole = floor_divide(ns, tick_ns_numerator);
    const std::int64_t rest = ns - whole * tick_ns_numerator;
    return whole * tick_ns_denominator + rest * tick_ns_denominator / tick_ns_numerator;
}

// The first time of day in ns that reads `ticks` ticks, split the same way.
std::int64_t tick_start(std::int64_t ticks) {
    const std::int64_t whole = floor_divide(ticks, tick_ns_denominator);
    const std::int64_t rest = ticks - whole * tick_ns_denominator;
    return whole * tick_ns_numerator +
           (rest * tick_ns_numerator + tick_ns_denominator - 1) / tick_ns_denominator;
}

// The tick of a reading outside the one at hand.
const ClockTick& new_tick_at(std::int64_t emulated) {
    const std::int64_t ticks = tick_of(start_time_of_day_ns + emulated);
    const std::int64_t hundredths =
        floor_divide(ticks * tick_hundredths_numerator, tick_ns_denominator);
    tick.reading = static_cast<float>(static_cast<double>(hundredths) / 100.0);
    tick.from_ns = tick_start(ticks) - start_time_of_day_ns;
    tick.until_ns = tick_start(ticks + 1) - start_time_of_day_ns;
    return tick;
}

const ClockTick& tick_at(std::int64_t emulated) {
    if (emulated >= tick.from_ns && emulated < tick.until_ns) return tick;
    return new_tick_at(emulated);
}

} // namespace

void set_start_time_of_day(std::int64_t ns) {
    start_time_of_day_ns = ns;
    tick = ClockTick{};
}

float clock_reading() {
    return tick_at(emulated_ns()).reading;
}

std::int64_t clock_changes_at(std::int64_t at_ns) {
    return tick_at(at_ns).until_ns;
}
