#include "hosts/sdl/audio_out.h"

#include "hosts/sdl/driver_choice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int wanted_rate = sound_sample_rate;
constexpr int device_samples = 256;
// The sound is heard this long after its emulated time, give or take the tolerance: long enough
// that a late service never starves the device, short enough to feel at once.
constexpr std::int64_t target_latency_ns = 15'000'000;
constexpr std::int64_t latency_tolerance_ns = 5'000'000;
// A pause fades the sound out, and its end fades it in again, over as long as the voice's ramps.
constexpr int fade_samples = wanted_rate / 500;
// How long a pause waits at most for the device to play the fade; one that plays nothing is not
// waited for.
constexpr Uint32 longest_fade_wait_ms = 100;

constexpr std::int64_t ns_per_second = 1'000'000'000;

} // namespace

AudioOut::AudioOut(float level) : sound_(level) {}

AudioOut::~AudioOut() {
    close();
}

void AudioOut::open(std::int64_t emulated_ns) {
    choose_audio_drivers();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        const AlsaErrorsSilenced quiet;
        SDL_AudioSpec want{};
        want.freq = wanted_rate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = device_samples;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ != 0) {
            device_buffer_ns_ = std::int64_t(have.samples) * ns_per_second / have.freq;
            device_samples_ = have.samples;
        }
    }
    if (device_ == 0) {
        std::fprintf(stderr, "tundo: no sound, the game plays on silent: %s\n", SDL_GetError());
        return;
    }
    // ALSA reports the gap of a held thread as an underrun on standard error, every time.
    hold_thread_ = std::strcmp(SDL_GetCurrentAudioDriver(), "alsa") != 0;
    sound_.start_at(emulated_ns);
    stop();
}

void AudioOut::close() {
    if (device_ != 0) {
        // A held audio thread could never end.
        if (thread_held_) SDL_UnlockAudioDevice(device_);
        thread_held_ = false;
        stopped_ = false;
        paused_ = false;
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioOut::queued(const SoundEntry& entry) {
    if (device_ != 0) sound_.queued(entry);
}

std::int64_t AudioOut::queued_samples() const {
    return SDL_GetQueuedAudioSize(device_) / sizeof(float);
}

std::int64_t AudioOut::queued_ns() const {
    return samples_to_ns(queued_samples());
}

void AudioOut::push(const float* samples, std::int64_t count) {
    SDL_QueueAudio(device_, samples, Uint32(count * sizeof(float)));
    unplayed_.insert(unplayed_.end(), samples, samples + count);
    // The device only takes from the queue meanwhile, so the tail as long as it is now holds all
    // that it will not yet have played when next looked at.
    const std::size_t keep = std::min(unplayed_.size(), std::size_t(queued_samples()));
    unplayed_.erase(unplayed_.begin(), unplayed_.end() - std::ptrdiff_t(keep));
    for (std::int64_t i = count; i > 0; --i)
        if (samples[i - 1] != 0) {
            audible_end_ = pushed_samples_ + i;
            break;
        }
    pushed_samples_ += count;
    if (log_) log_->samples.insert(log_->samples.end(), samples, samples + count);
}

void AudioOut::queue_silence(std::int64_t ns) {
    if (ns <= 0) return;
    const std::vector<float> silence(std::size_t(samples_before(ns)));
    push(silence.data(), std::int64_t(silence.size()));
}

// Locked, so that the device takes nothing between the count and the clearing. Gives how many
// samples were taken back: the last of those handed over.
std::int64_t AudioOut::clear_queue() {
    SDL_LockAudioDevice(device_);
    const std::int64_t cleared = queued_samples();
    SDL_ClearQueuedAudio(device_);
    SDL_UnlockAudioDevice(device_);
    pushed_samples_ -= cleared;
    audible_end_ = std::min(audible_end_, pushed_samples_);
    if (log_) log_->samples.resize(std::size_t(pushed_samples_));
    return cleared;
}

// Nothing sounds or is to sound, and the device holds nothing but silence: neither what is
// queued nor the buffer it last took, so stopping cuts no sound and leaves no edge.
bool AudioOut::gone_silent() const {
    return sound_.at_rest() && pushed_samples_ - audible_end_ >= queued_samples() + device_samples_;
}

// Paused, SDL 2 still wakes its audio thread for every buffer, to play silence; holding the
// device's lock keeps the thread asleep until the device runs again.
void AudioOut::halt_device() {
    SDL_PauseAudioDevice(device_, 1);
    if (hold_thread_) SDL_LockAudioDevice(device_);
    thread_held_ = hold_thread_;
}

void AudioOut::run_device() {
    SDL_PauseAudioDevice(device_, 0);
    if (thread_held_) SDL_UnlockAudioDevice(device_);
    thread_held_ = false;
}

void AudioOut::stop() {
    halt_device();
    clear_queue();
    stopped_ = true;
    if (log_) log_->stops.push_back(log_->samples.size());
}

void AudioOut::start() {
    run_device();
    stopped_ = false;
}

void AudioOut::pause() {
    if (device_ == 0) return;
    if (!stopped_) {
        const std::int64_t taken = clear_queue();
        taken_back_.assign(unplayed_.end() - std::ptrdiff_t(taken), unplayed_.end());
        const std::size_t fade = std::min(taken_back_.size(), std::size_t(fade_samples));
        for (std::size_t i = 0; i < fade; ++i) taken_back_[i] *= float(fade - 1 - i) / float(fade);
        push(taken_back_.data(), std::int64_t(fade));
        taken_back_.erase(taken_back_.begin(), taken_back_.begin() + std::ptrdiff_t(fade));
        // Stopped before it has taken the fade, the device would end on a sound cut short.
        const Uint32 give_up = SDL_GetTicks() + longest_fade_wait_ms;
        while (queued_samples() > 0 && !SDL_TICKS_PASSED(SDL_GetTicks(), give_up)) SDL_Delay(1);
        halt_device();
        paused_ = true;
    }
    if (log_) log_->pauses.push_back(log_->samples.size());
}

void AudioOut::resume() {
    if (device_ == 0) return;
    if (log_) log_->resumes.push_back(log_->samples.size());
    if (!paused_) return;
    const std::size_t fade = std::min(taken_back_.size(), std::size_t(fade_samples));
    for (std::size_t i = 0; i < fade; ++i) taken_back_[i] *= float(i + 1) / float(fade);
    push(taken_back_.data(), std::int64_t(taken_back_.size()));
    taken_back_.clear();
    run_device();
    paused_ = false;
}

void AudioOut::render_until(std::int64_t emulated_ns, std::int64_t lead_ns) {
    if (device_ == 0) return;
    if (stopped_ && !sound_.sound_due(emulated_ns)) {
        sound_.skip_until(emulated_ns);
        return;
    }
    const bool starting = stopped_;
    const std::int64_t count = sound_.render_until(emulated_ns, buffer_);
    if (count <= 0) return;
    if (starting && log_) log_->starts.push_back(log_->samples.size());

    // The queue this chunk should find so that it is heard target_latency_ns after its time; the
    // device's clock drifts from the host's, and a host that stalls starves it. A game that runs
    // late reaches its sounds late too: they are heard that long after the game reached them.
    const std::int64_t chunk_ns = samples_to_ns(count);
    const std::int64_t ahead_ns = std::max<std::int64_t>(lead_ns, 0);
    const std::int64_t wanted_ns = target_latency_ns - device_buffer_ns_ + ahead_ns - chunk_ns;
    std::int64_t have_ns = queued_ns();
    if (have_ns > wanted_ns + latency_tolerance_ns) {
        clear_queue();
        have_ns = 0;
    }
    if (have_ns < wanted_ns - latency_tolerance_ns) {
        queue_silence(wanted_ns - have_ns);
        have_ns = wanted_ns;
    }
    push(buffer_.data(), count);
    latency_ns_ = have_ns + chunk_ns + device_buffer_ns_ - ahead_ns;
    // Started once its queue is filled, so the device wakes to the whole of it.
    if (stopped_)
        start();
    else if (gone_silent())
        stop();
}
