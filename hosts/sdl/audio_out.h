// The sound queue heard through SDL audio: the game thread renders what sounds in emulated time
// and hands the samples to SDL's own queue, so no code of the game runs on the audio thread.
// While everything handed over is silence the device is stopped, and it costs nothing.
#pragma once

#include "hosts/sound_samples.h"
#include "machine/backend.h"

#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <vector>

// What the device was given to play, for the tests to hear: the samples handed over and not
// taken back before they played, where among them the device stopped and started again, and
// where the window paused it and went on.
struct AudioLog {
    std::vector<float> samples;
    std::vector<std::size_t> stops;
    std::vector<std::size_t> starts;
    std::vector<std::size_t> pauses;
    std::vector<std::size_t> resumes;
};

class AudioOut {
  public:
    // The square wave's peak as a fraction of full scale.
    explicit AudioOut(float level);
    ~AudioOut();

    // Opens the default device, stopped, from the emulated time given on. When none can be
    // opened, says so once on standard error and stays silent.
    void open(std::int64_t emulated_ns);
    bool is_open() const { return device_ != 0; }
    // True while the device plays: from a sound due until what it was given has gone silent, a
    // pause apart.
    bool playing() const { return device_ != 0 && !stopped_ && !paused_; }
    void queued(const SoundEntry& entry);
    // Renders up to `emulated_ns`, which leads the wall clock by `lead_ns`, keeping the sound
    // some 15 ms behind the emulated time it belongs to.
    void render_until(std::int64_t emulated_ns, std::int64_t lead_ns);
    // The machine stands still: what the device has yet to play is taken back, its first 2 ms
    // faded out and played, so that the sound ends without a click, and the device is stopped.
    void pause();
    // What was taken back is handed over again, faded in, and the device goes on with it: the
    // sound takes up where it left off, and what follows keeps its place.
    void resume();
    void close();
    void keep_log(AudioLog* log) { log_ = log; }

    // Audio queued in SDL and not yet played, in nanoseconds.
    std::int64_t queued_ns() const;
    // How long after its emulated time came (or the game reached it, when it runs late) the last
    // rendered sample will be heard.
    std::int64_t latency_ns() const { return latency_ns_; }

  private:
    std::int64_t queued_samples() const;
    void push(const float* samples, std::int64_t count);
    void queue_silence(std::int64_t ns);
    std::int64_t clear_queue();
    bool gone_silent() const;
    void halt_device();
    void run_device();
    void stop();
    void start();

    SDL_AudioDeviceID device_ = 0;
    std::int64_t device_buffer_ns_ = 0;
    std::int64_t device_samples_ = 0;
    // Whether stopping also holds SDL's audio thread, which a paused device still wakes.
    bool hold_thread_ = false;
    bool thread_held_ = false;
    bool stopped_ = false;
    bool paused_ = false; // by the window, while it plays
    SoundSamples sound_;
    // Samples handed to the device and not taken back, and how many of them end in the last
    // one that is not silent.
    std::int64_t pushed_samples_ = 0;
    std::int64_t audible_end_ = 0;
    // The last samples handed over, at least as many as the device has yet to play; and those
    // a pause took back.
    std::vector<float> unplayed_;
    std::vector<float> taken_back_;
    std::int64_t latency_ns_ = 0;
    std::vector<float> buffer_;
    AudioLog* log_ = nullptr;
};
