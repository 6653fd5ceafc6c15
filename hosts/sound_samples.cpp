/*
 * Turns queued sound entries into samples by walking emulated time from the last sample rendered
 * and cutting at each entry's start and end. Rendering and skipping move the same sample counter
 * and drop finished entries from the front of the queue, so entries must be queued in order of
 * time.
 */
#include "hosts/sound_samples.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t ns_per_second = 1'000'000'000;

} // namespace

std::int64_t samples_before(std::int64_t ns) {
    return ns / ns_per_second * sound_sample_rate +
           ns % ns_per_second * sound_sample_rate / ns_per_second;
}

// Rounds up where samples_before rounds down: 30'000 ns is 1.44 samples, so 2 here and 1 there.
// Both expect times from 0 on.
std::int64_t samples_from(std::int64_t ns) {
    return ns / ns_per_second * sound_sample_rate +
           (ns % ns_per_second * sound_sample_rate + ns_per_second - 1) / ns_per_second;
}

// Rounds down, yet samples_from leads back to the same sample: 1 gives 20'833 ns, which gives 1
// again.
std::int64_t samples_to_ns(std::int64_t samples) {
    return samples / sound_sample_rate * ns_per_second +
           samples % sound_sample_rate * ns_per_second / sound_sample_rate;
}

// An entry of frequency 0 is a rest and does not count.
bool SoundSamples::sound_due(std::int64_t until_ns) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const SoundEntry& entry) {
        return entry.frequency > 0 && entry.start_ns < until_ns;
    });
}

bool SoundSamples::at_rest() const {
    return voice_.at_rest() && !sound_due(std::numeric_limits<std::int64_t>::max());
}

void SoundSamples::skip_until(std::int64_t emulated_ns) {
    while (!entries_.empty() && entries_.front().end_ns <= emulated_ns) entries_.pop_front();
    // Never moves back over samples already rendered.
    rendered_samples_ = std::max(rendered_samples_, samples_before(emulated_ns));
}

std::int64_t SoundSamples::render_until(std::int64_t emulated_ns, std::vector<float>& out) {
    const std::int64_t until = samples_before(emulated_ns);
    const std::int64_t count = until - rendered_samples_;
    // `out` is left untouched here, so the caller must go by the count.
    if (count <= 0) return 0;
    out.resize(std::size_t(count));
    std::int64_t done = 0;
    while (done < count) {
        // The sample's emulated time, and the entry sounding then, if any.
        const std::int64_t at_ns = samples_to_ns(rendered_samples_ + done);
        while (!entries_.empty() && entries_.front().end_ns <= at_ns) entries_.pop_front();
        const bool sounding = !entries_.empty() && entries_.front().start_ns <= at_ns;
        const std::int64_t boundary_ns = entries_.empty() ? emulated_ns
                                         : sounding       ? entries_.front().end_ns
                                                          : entries_.front().start_ns;
        const std::int64_t boundary = samples_from(boundary_ns);
        // At least one sample, so that the loop advances, and no more than are left: with no
        // entries and 30'000 ns asked for from 0, the boundary is 2 but only 1 is rendered.
        const std::int64_t piece =
            std::clamp<std::int64_t>(boundary - rendered_samples_ - done, 1, count - done);
        voice_.render(out.data() + done, int(piece), sounding ? entries_.front().frequency : 0);
        done += piece;
    }
    rendered_samples_ = until;
    return count;
}
