#include "hosts/square_voice.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

constexpr int rate = 48000;
constexpr float level = 0.25f;
constexpr int ramp = rate / 500; // 2 ms

std::vector<float> render(SquareVoice& voice, int count, int frequency) {
    std::vector<float> out(count);
    voice.render(out.data(), count, frequency);
    return out;
}

// The amplitude of one frequency in the samples, as a share of full scale: Goertzel's filter
// over a Hann window, which keeps a strong tone from leaking into the frequencies round it.
double amplitude_at(const std::vector<float>& samples, double frequency) {
    const double w = 2 * std::numbers::pi * frequency / rate;
    const double n = double(samples.size());
    double s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / (n - 1));
        const double s = samples[i] * hann + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return 4 * std::sqrt(power) / n;
}

TEST(SquareVoice, ATonesFrequencyAndLevel) {
    SquareVoice voice(rate, level);
    render(voice, ramp, 1500);
    const std::vector<float> samples = render(voice, rate / 10, 1500);
    int rising = 0;
    double squares = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        rising += samples[i - 1] < 0 && samples[i] >= 0;
        squares += double(samples[i]) * samples[i];
    }
    EXPECT_NEAR(rising, 150, 1) << "1500 cycles a second";
    // A square wave's fundamental is 4/pi of its level, its power all of it.
    EXPECT_NEAR(amplitude_at(samples, 1500), level * 4 / std::numbers::pi, 0.01);
    EXPECT_NEAR(std::sqrt(squares / samples.size()), level, 0.02);
    EXPECT_NEAR(amplitude_at(samples, 4500), level * 4 / std::numbers::pi / 3, 0.01);
}

TEST(SquareVoice, HighNotesDoNotAlias) {
    // A plain square wave of 7902 Hz would fold its harmonics back to audible 8490, 7122, 22854 ...
    SquareVoice voice(rate, level);
    render(voice, ramp, 7902);
    const std::vector<float> samples = render(voice, rate / 5, 7902);
    const double fundamental = amplitude_at(samples, 7902);
    for (int harmonic = 3; harmonic <= 15; harmonic += 2) {
        double alias = std::fmod(7902.0 * harmonic, rate);
        if (alias > rate / 2) alias = rate - alias;
        EXPECT_LT(amplitude_at(samples, alias), fundamental * 1e-3)
            << "harmonic " << harmonic << " at " << alias;
    }
    EXPECT_GT(fundamental, level);
}

TEST(SquareVoice, SoundsStartAndStopOnARampWithoutAClick) {
    SquareVoice voice(rate, level);
    std::vector<float> samples = render(voice, 200, 0);
    for (float x : samples) EXPECT_EQ(x, 0);
    // The edge of a band-limited wave can overshoot its level a little.
    const float peak = level * 1.2f;
    samples = render(voice, ramp, 523);
    for (int i = 0; i < ramp; ++i) EXPECT_LE(std::abs(samples[i]), peak * (i + 1) / ramp) << i;
    render(voice, 1000, 523);
    samples = render(voice, ramp + 10, 0);
    for (int i = 0; i < ramp; ++i) EXPECT_LE(std::abs(samples[i]), peak * (ramp - i) / ramp) << i;
    for (int i = ramp; i < ramp + 10; ++i) EXPECT_EQ(samples[i], 0);
}

TEST(SquareVoice, ChangingNoteKeepsTheWaveGoing) {
    SquareVoice voice(rate, level);
    render(voice, 1000, 523);
    std::vector<float> a = render(voice, 1, 523);
    std::vector<float> b = render(voice, 1, 784);
    // Legato notes follow one another with no dip of the level and no jump of the wave.
    EXPECT_LT(std::abs(b[0] - a[0]), level * 2 * std::numbers::pi * 784 * 15 / rate);
}

} // namespace
