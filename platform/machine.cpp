#include "platform/machine.h"
#include "platform/backend.h"

#include <algorithm>
#include <cstdlib>

namespace {

Backend* attached = nullptr;
std::int64_t start_time_of_day_ns = 0;

// One PC clock tick is 65536 / 1193180 s; the time of day is read in whole ticks and shown in
// whole hundredths, as the PC's clock gave it.
constexpr std::int64_t tick_numerator = 65536;
constexpr std::int64_t tick_denominator = 1193180;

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

__extension__ using wide = __int128;

// The first time of day in ns that reads `ticks` ticks.
wide tick_start(wide ticks) {
    const wide per_tick = wide(tick_numerator) * 1'000'000'000;
    return (ticks * per_tick + tick_denominator - 1) / tick_denominator;
}

const ClockTick& tick_at(std::int64_t emulated) {
    if (emulated >= tick.from_ns && emulated < tick.until_ns) return tick;
    const wide total_ns = static_cast<wide>(start_time_of_day_ns + emulated);
    const wide ticks = total_ns * tick_denominator / (wide(tick_numerator) * 1'000'000'000);
    const wide hundredths = ticks * tick_numerator * 100 / tick_denominator;
    tick.reading = static_cast<float>(static_cast<double>(hundredths) / 100.0);
    tick.from_ns = static_cast<std::int64_t>(tick_start(ticks) - start_time_of_day_ns);
    tick.until_ns = static_cast<std::int64_t>(tick_start(ticks + 1) - start_time_of_day_ns);
    return tick;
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
