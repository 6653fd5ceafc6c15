#include "hosts/square_voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int wave_size = 4096;
// Harmonics above this share of the sample rate are left out; the rest is far below Nyquist.
constexpr double highest_share = 0.45;
constexpr double ramp_seconds = 0.002;

// One cycle of the square wave's Fourier series up to its `harmonics` lowest odd harmonics.
std::vector<float> make_wave(int harmonics) {
    std::vector<float> wave(wave_size + 1);
    for (int i = 0; i <= wave_size; ++i) {
        const double x = 2 * std::numbers::pi * i / wave_size;
        double sum = 0;
        for (int k = 1; k <= harmonics; ++k) sum += std::sin((2 * k - 1) * x) / (2 * k - 1);
        wave[i] = static_cast<float>(4 / std::numbers::pi * sum);
    }
    return wave;
}

} // namespace

SquareVoice::SquareVoice(int sample_rate, float level)
    : sample_rate_(sample_rate), level_(level),
      ramp_step_(float(1 / (ramp_seconds * sample_rate))) {}

const std::vector<float>& SquareVoice::wave_for(int frequency) {
    const int harmonics = std::max(1, int((highest_share * sample_rate_ / frequency + 1) / 2));
    auto found = waves_.find(harmonics);
    if (found == waves_.end()) found = waves_.emplace(harmonics, make_wave(harmonics)).first;
    return found->second;
}

void SquareVoice::render(float* out, int count, int frequency) {
    if (frequency > 0) frequency_ = frequency;
    const float target = frequency > 0 ? 1.0f : 0.0f;
    const std::vector<float>* wave = frequency_ > 0 ? &wave_for(frequency_) : nullptr;
    const double step = double(frequency_) / sample_rate_;
    for (int i = 0; i < count; ++i) {
        envelope_ = target > envelope_ ? std::min(target, envelope_ + ramp_step_)
                                       : std::max(target, envelope_ - ramp_step_);
        if (envelope_ == 0 || !wave) {
            // Silent: the next sound starts from the start of its cycle, where the wave is 0.
            phase_ = 0;
            out[i] = 0;
            continue;
        }
        const double at = phase_ * wave_size;
        const int index = int(at);
        const float fraction = float(at - index);
        const float value = (*wave)[index] + ((*wave)[index + 1] - (*wave)[index]) * fraction;
        out[i] = level_ * envelope_ * value;
        phase_ += step;
        if (phase_ >= 1) phase_ -= std::floor(phase_);
    }
}
