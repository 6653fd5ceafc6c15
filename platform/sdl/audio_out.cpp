#include "platform/sdl/audio_out.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr int wanted_rate = 48000;
constexpr int device_samples = 256;
// The sound is heard this long after its emulated time, give or take the tolerance: long enough
// that a late service never starves the device, short enough to feel at once.
constexpr std::int64_t target_latency_ns = 15'000'000;
constexpr std::int64_t latency_tolerance_ns = 5'000'000;

constexpr std::int64_t ns_per_second = 1'000'000'000;

// Sample counts of emulated times, split so that days of play do not overflow.
std::int64_t samples_before(std::int64_t ns) {
    return ns / ns_per_second * wanted_rate + ns % ns_per_second * wanted_rate / ns_per_second;
}

std::int64_t samples_from(std::int64_t ns) {
    return ns / ns_per_second * wanted_rate +
           (ns % ns_per_second * wanted_rate + ns_per_second - 1) / ns_per_second;
}

} // namespace

AudioOut::AudioOut(float level) : voice_(wanted_rate, level) {}

AudioOut::~AudioOut() {
    close();
}

void AudioOut::open(std::int64_t emulated_ns) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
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
    rendered_samples_ = samples_before(emulated_ns);
    stop();
}

void AudioOut::close() {
    if (device_ != 0) {
        // A held audio thread could never end.
        if (stopped_ && hold_thread_) SDL_UnlockAudioDevice(device_);
        stopped_ = false;
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioOut::queued(const SoundEntry& entry) {
    if (device_ != 0) entries_.push_back(entry);
}

std::int64_t AudioOut::samples_to_ns(std::int64_t samples) const {
    return samples / wanted_rate * ns_per_second +
           samples % wanted_rate * ns_per_second / wanted_rate;
}

std::int64_t AudioOut::queued_samples() const {
    return SDL_GetQueuedAudioSize(device_) / sizeof(float);
}

std::int64_t AudioOut::queued_ns() const {
    return samples_to_ns(queued_samples());
}

void AudioOut::push(const float* samples, std::int64_t count) {
    SDL_QueueAudio(device_, samples, Uint32(count * sizeof(float)));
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

// Locked, so that the device takes nothing between the count and the clearing.
void AudioOut::clear_queue() {
    SDL_LockAudioDevice(device_);
    const std::int64_t cleared = queued_samples();
    SDL_ClearQueuedAudio(device_);
    SDL_UnlockAudioDevice(device_);
    pushed_samples_ -= cleared;
    audible_end_ = std::min(audible_end_, pushed_samples_);
    if (log_) log_->samples.resize(std::size_t(pushed_samples_));
}

bool AudioOut::sound_due(std::int64_t until_ns) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const SoundEntry& entry) {
        return entry.frequency > 0 && entry.start_ns < until_ns;
    });
}

// Nothing sounds or is to sound, and the device holds nothing but silence: neither what is
// queued nor the buffer it last took, so stopping cuts no sound and leaves no edge.
bool AudioOut::gone_silent() const {
    return voice_.at_rest() && !sound_due(std::numeric_limits<std::int64_t>::max()) &&
           pushed_samples_ - audible_end_ >= queued_samples() + device_samples_;
}

// Paused, SDL 2 still wakes its audio thread for every buffer, to play silence; holding the
// device's lock keeps the thread asleep until the next sound.
void AudioOut::stop() {
    SDL_PauseAudioDevice(device_, 1);
    if (hold_thread_) SDL_LockAudioDevice(device_);
    clear_queue();
    stopped_ = true;
    if (log_) log_->stops.push_back(log_->samples.size());
}

void AudioOut::start() {
    SDL_PauseAudioDevice(device_, 0);
    if (hold_thread_) SDL_UnlockAudioDevice(device_);
    stopped_ = false;
}

void AudioOut::render_until(std::int64_t emulated_ns, std::int64_t lead_ns) {
    if (device_ == 0) return;
    const std::int64_t until = samples_before(emulated_ns);
    const std::int64_t count = until - rendered_samples_;
    if (count <= 0) return;
    if (stopped_ && !sound_due(emulated_ns)) {
        while (!entries_.empty() && entries_.front().end_ns <= emulated_ns) entries_.pop_front();
        rendered_samples_ = until;
        return;
    }
    if (stopped_ && log_) log_->starts.push_back(log_->samples.size());
    buffer_.resize(std::size_t(count));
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
        const std::int64_t piece =
            std::clamp<std::int64_t>(boundary - rendered_samples_ - done, 1, count - done);
        voice_.render(buffer_.data() + done, int(piece), sounding ? entries_.front().frequency : 0);
        done += piece;
    }
    rendered_samples_ = until;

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
