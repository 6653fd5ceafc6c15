#include "machine/sound.h"

#include "machine/backend.h"
#include "machine/costs.h"
#include "machine/machine.h"
#include "machine/music.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

namespace {

constexpr std::size_t queue_capacity = 38;
constexpr int units_per_tick = 22;

MusicSettings settings;
// When each entry not yet finished stops sounding; they sound one after another.
std::deque<std::int64_t> unfinished;

std::int64_t units_ns(int units) {
    // A unit is 1/22 of a PC clock tick of 65536 / 1193180 s.
    return std::llround(units * 65536e9 / (1193180.0 * units_per_tick));
}

void drop_finished() {
    while (!unfinished.empty() && unfinished.front() <= emulated_ns()) unfinished.pop_front();
}

// Until the first entry ends, and until the last, every pass is alike: those are skipped at once.
void wait_while_full() {
    for (drop_finished(); unfinished.size() >= queue_capacity; drop_finished()) {
        charge(cost::sound_wait_pass);
        skip_idle_passes(cost::sound_wait_pass, unfinished.front());
    }
}

void wait_until_empty() {
    for (drop_finished(); !unfinished.empty(); drop_finished()) {
        charge(cost::sound_wait_pass);
        skip_idle_passes(cost::sound_wait_pass, unfinished.back());
    }
}

void queue_entry(int frequency, int units) {
    charge(cost::sound_entry);
    wait_while_full();
    const std::int64_t start = unfinished.empty() ? emulated_ns() : unfinished.back();
    const std::int64_t end = start + units_ns(units);
    unfinished.push_back(end);
    announce_sound({start, end, frequency, units});
}

// A fault of the calling code: loud where it is being developed, harmless where it is played.
void report_bad_music(std::string_view music, const ParsedMusic& parsed) {
    std::fprintf(stderr, "tundo: music string \"%.*s\": %s at character %zu\n", int(music.size()),
                 music.data(), parsed.error.c_str(), parsed.error_at);
#ifndef NDEBUG
    std::abort();
#endif
}

} // namespace

void tone(int frequency, double ticks) {
    if (!settings.background) wait_until_empty();
    const double units = std::clamp(std::round(ticks * units_per_tick), 0.0, 1e6);
    queue_entry(frequency, int(units));
}

void play_music(std::string_view music) {
    const ParsedMusic parsed = parse_music(music, settings);
    if (!parsed.error.empty()) report_bad_music(music, parsed);
    for (const MusicStep& step : parsed.steps) queue_entry(step.frequency, step.units);
    if (!settings.background) wait_until_empty();
}
