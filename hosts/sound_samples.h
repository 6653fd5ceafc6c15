// The sound queue's entries as samples of the speaker's square wave, at a fixed rate in emulated
// time: what a backend that plays the sound (the window, the web page) hands its device.
#pragma once

#include "hosts/square_voice.h"
#include "machine/backend.h"

#include <cstdint>
#include <deque>
#include <vector>

inline constexpr int sound_sample_rate = 48000;

// Sample counts of emulated times and back, split so that days of play do not overflow: the
// samples that end before `ns`, and the first that starts at or after it.
std::int64_t samples_before(std::int64_t ns);
std::int64_t samples_from(std::int64_t ns);
std::int64_t samples_to_ns(std::int64_t samples);

class SoundSamples {
  public:
    // The square wave's peak as a fraction of full scale.
    explicit SoundSamples(float level) : voice_(sound_sample_rate, level) {}

    // Renders from the emulated time given on.
    void start_at(std::int64_t emulated_ns) { rendered_samples_ = samples_before(emulated_ns); }
    void queued(const SoundEntry& entry) { entries_.push_back(entry); }
    // True when a note or tone is due to start before `until_ns`.
    bool sound_due(std::int64_t until_ns) const;
    // Nothing sounds, nor is to sound.
    bool at_rest() const;
    // The samples from the last rendered up to `emulated_ns`, into `out`; gives their count.
    std::int64_t render_until(std::int64_t emulated_ns, std::vector<float>& out);
    // Passes over the samples up to `emulated_ns` unrendered, as silence, when none sounds.
    void skip_until(std::int64_t emulated_ns);

  private:
    SquareVoice voice_;
    std::deque<SoundEntry> entries_;
    std::int64_t rendered_samples_ = 0; // samples since emulated time 0
};
