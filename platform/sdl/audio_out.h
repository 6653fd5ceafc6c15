// The sound queue heard through SDL audio: the game thread renders what sounds in emulated time
// and hands the samples to SDL's own queue, so no code of the game runs on the audio thread.
#pragma once

#include "platform/backend.h"
#include "platform/square_voice.h"

#include <SDL.h>
#include <cstdint>
#include <deque>
#include <vector>

class AudioOut {
  public:
    // The square wave's peak as a fraction of full scale.
    explicit AudioOut(float level);
    ~AudioOut();

    // Opens the default device from the emulated time given on. When none can be opened, says so
    // once on standard error and stays silent.
    void open(std::int64_t emulated_ns);
    bool is_open() const { return device_ != 0; }
    void queued(const SoundEntry& entry);
    // Renders up to `emulated_ns`, which leads the wall clock by `lead_ns`, keeping the sound
    // some 15 ms behind the emulated time it belongs to.
    void render_until(std::int64_t emulated_ns, std::int64_t lead_ns);
    void close();

    // Audio queued in SDL and not yet played, in nanoseconds.
    std::int64_t queued_ns() const;
    // How long after its emulated time came (or the game reached it, when it runs late) the last
    // rendered sample will be heard.
    std::int64_t latency_ns() const { return latency_ns_; }

  private:
    std::int64_t samples_to_ns(std::int64_t samples) const;
    void queue_silence(std::int64_t ns);

    SDL_AudioDeviceID device_ = 0;
    std::int64_t device_buffer_ns_ = 0;
    SquareVoice voice_;
    std::deque<SoundEntry> entries_;
    std::int64_t rendered_samples_ = 0; // samples since emulated time 0
    std::int64_t latency_ns_ = 0;
    std::vector<float> buffer_;
};
