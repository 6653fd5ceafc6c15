#include "platform/machine.h"
#include "platform/backend.h"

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
    if (attached) attached->service();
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

void set_start_time_of_day(std::int64_t ns) {
    start_time_of_day_ns = ns;
}

float clock_reading() {
    __extension__ using wide = unsigned __int128;
    wide total_ns = static_cast<wide>(start_time_of_day_ns + emulated_ns());
    wide ticks = total_ns * tick_denominator / (wide(tick_numerator) * 1'000'000'000);
    wide hundredths = ticks * tick_numerator * 100 / tick_denominator;
    return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}
