#include "game/tunes.h"
#include "hosts/sdl/audio_out.h"
#include "hosts/sdl/window_backend.h"
#include "machine/input.h"
#include "machine/machine.h"
#include "machine/sound.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr std::int64_t ms = 1'000'000;
constexpr int samples_per_ms = 48;
constexpr int device_buffer_samples = 256;

// From the first sample that sounds to the last.
std::vector<float> sounding_part(const std::vector<float>& samples) {
    auto sounds = [](float sample) { return sample != 0; };
    const auto first = std::find_if(samples.begin(), samples.end(), sounds);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), sounds).base();
    return first < last ? std::vector<float>(first, last) : std::vector<float>{};
}

struct NoteCase {
    const char* what;
    std::int64_t start_ms;
    std::int64_t length_ms;
};

// Opened, the device is stopped; a rest keeps it so, and a note starts it. Then what the device
// is given holds the note whole, as a voice alone sounds it, between silences: so it started
// and it stops only where nothing sounds, neither in what it was given nor in the buffer it took
// last.
TEST(AudioOut, StopsInSilenceAndTheFirstNoteAfterItSoundsWhole) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const NoteCase cases[] = {{"a note of many renders", 213, 50}, {"a short note", 204, 2}};
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.what);
        AudioLog log;
        AudioOut audio(0.25f);
        audio.keep_log(&log);
        audio.open(0);
        ASSERT_TRUE(audio.is_open());
        EXPECT_FALSE(audio.playing());
        const std::int64_t start = c.start_ms * ms;
        const std::int64_t end = start + c.length_ms * ms;
        audio.queued({100 * ms, start, 0, 0});
        audio.queued({start, end, 1000, 0});
        // As the window renders, every 10 ms of emulated time, just run ahead of the wall clock
        // by those 10 ms; the wall clock is left to pass as it may.
        std::int64_t at = 0;
        auto render_to = [&](std::int64_t until) {
            audio.render_until(until, until - at);
            at = until;
        };
        for (std::int64_t until = 10 * ms; until <= 200 * ms; until += 10 * ms) render_to(until);
        EXPECT_FALSE(audio.playing()) << "through the rest";
        EXPECT_TRUE(log.samples.empty());

        // In one render, so that the queue's length is never mended in the middle of the note.
        render_to(end + 5 * ms);
        EXPECT_TRUE(audio.playing());
        // The device takes the note whole before more is rendered: on a loaded machine it may
        // take it late, and a render finding too long a queue would clear the note's tail.
        while (audio.queued_ns() > 2 * ms) SDL_Delay(1);
        for (int wait = 0; wait < 500 && audio.playing(); ++wait) {
            SDL_Delay(10);
            render_to(at + 10 * ms);
        }
        EXPECT_FALSE(audio.playing()) << "once all it was given has gone silent";
        const std::size_t handed = log.samples.size();
        for (int more = 0; more < 10; ++more) render_to(at + 10 * ms);
        EXPECT_EQ(log.samples.size(), handed) << "nothing more while stopped";
        audio.close();

        ASSERT_EQ(log.starts, std::vector<std::size_t>{0});
        ASSERT_EQ(log.stops.size(), 2u);
        EXPECT_EQ(log.stops[0], 0u);
        EXPECT_EQ(log.stops[1], handed);
        SquareVoice alone(48000, 0.25f);
        std::vector<float> note(std::size_t(c.length_ms * samples_per_ms + 200));
        alone.render(note.data(), int(c.length_ms * samples_per_ms), 1000);
        alone.render(note.data() + c.length_ms * samples_per_ms, 200, 0);
        EXPECT_EQ(sounding_part(log.samples), sounding_part(note));
        const auto last_sound =
            std::find_if(log.samples.rbegin(), log.samples.rend(), [](float v) { return v != 0; });
        EXPECT_GE(last_sound - log.samples.rbegin(), device_buffer_samples)
            << "the device's last buffer held silence";
    }
}

// Paused in the middle of a note, the device is handed a fade to silence and then nothing; going
// on, it is handed the rest of the note, faded in. What it plays is the note as a voice alone
// sounds it, sample for sample, but for the fade on either side of the pause: nothing is lost
// or added, so what follows keeps its place.
TEST(AudioOut, APauseFadesTheSoundOutAndItGoesOnWhereItLeftOff) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    constexpr std::int64_t length_ms = 300;
    constexpr std::size_t fade = 2 * samples_per_ms;
    AudioLog log;
    AudioOut audio(0.25f);
    audio.keep_log(&log);
    audio.open(0);
    ASSERT_TRUE(audio.is_open());
    audio.queued({0, length_ms * ms, 1000, 0});
    // In one render, so that the queue's length is never mended in the middle of the note.
    std::int64_t at = length_ms * ms + 5 * ms;
    audio.render_until(at, 10 * ms);
    // Well into the note, and well before its end.
    while (audio.queued_ns() > 200 * ms) SDL_Delay(1);
    audio.pause();
    EXPECT_FALSE(audio.playing());
    const std::size_t handed = log.samples.size();
    SDL_Delay(50);
    EXPECT_EQ(audio.queued_ns(), 0) << "the device took the fade and nothing more";
    audio.resume();
    EXPECT_TRUE(audio.playing());
    EXPECT_EQ(log.pauses, std::vector<std::size_t>{handed});
    EXPECT_EQ(log.resumes, std::vector<std::size_t>{handed});
    // As in the test above: the note is played whole before more is rendered.
    while (audio.queued_ns() > 2 * ms) SDL_Delay(1);
    for (int wait = 0; wait < 500 && audio.playing(); ++wait) {
        SDL_Delay(10);
        at += 10 * ms;
        audio.render_until(at, 10 * ms);
    }
    audio.close();

    SquareVoice alone(48000, 0.25f);
    std::vector<float> note(std::size_t(length_ms * samples_per_ms + 200));
    alone.render(note.data(), int(length_ms * samples_per_ms), 1000);
    alone.render(note.data() + length_ms * samples_per_ms, 200, 0);
    const std::vector<float> expected = sounding_part(note);
    const std::vector<float> heard = sounding_part(log.samples);
    ASSERT_EQ(heard.size(), expected.size());
    const auto first_sound =
        std::find_if(log.samples.begin(), log.samples.end(), [](float v) { return v != 0; });
    const std::size_t pause = handed - std::size_t(first_sound - log.samples.begin());
    ASSERT_GT(pause, fade);
    ASSERT_LT(pause + fade, heard.size()) << "paused in the middle of the note";
    EXPECT_EQ(heard[pause - 1], 0.0f) << "the device's last sample before the pause";
    int changed = 0;
    int louder = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        if (i + fade < pause || i >= pause + fade)
            changed += heard[i] != expected[i];
        else
            louder += std::abs(heard[i]) > std::abs(expected[i]);
    }
    EXPECT_EQ(changed, 0) << "away from the pause";
    EXPECT_EQ(louder, 0) << "in the fades";
}

TEST(AudioOut, RendersQueuedSoundIntoTheDevicesQueue) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioOut audio(0.25f);
    audio.open(0);
    ASSERT_TRUE(audio.is_open());
    const std::int64_t before = audio.queued_ns();
    audio.queued({0, 50 * ms, 1500, 20});
    // As the window renders: every 10 ms of emulated time, which has just run ahead of the wall
    // clock by those 10 ms.
    for (std::int64_t at = 10 * ms; at <= 50 * ms; at += 10 * ms) {
        audio.render_until(at, 10 * ms);
        EXPECT_GE(audio.latency_ns(), 10 * ms);
        EXPECT_LT(audio.latency_ns(), 30 * ms);
    }
    EXPECT_GT(audio.queued_ns(), before);
    audio.close();
}

TEST(AudioOut, WithoutADeviceTheGamePlaysOnSilentAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    AudioOut audio(0.25f);
    audio.open(0);
    audio.queued({0, 50 * ms, 1500, 20});
    audio.render_until(50 * ms, 0);
    const std::string said = testing::internal::GetCapturedStderr();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(audio.is_open());
    EXPECT_NE(said.find("tundo: no sound"), std::string::npos) << said;
    EXPECT_EQ(said.find("tundo:"), said.rfind("tundo:"));
}

// The game thread plays tunes while SDL's audio thread plays what it was handed; run under
// ThreadSanitizer this shows that nothing of ours is shared between the two.
TEST(AudioOut, TunesPlayInTheWindowBesideTheAudioThread) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::unique_ptr<Backend> window = open_window_backend({});
    ASSERT_TRUE(window);
    attach_backend(window.get());
    service_at(emulated_ns());
    play_music(won_tune);
    play_music(purple_tune);
    tone(1500, 2);
    const std::int64_t until = emulated_ns() + 300 * ms;
    while (emulated_ns() < until) poll_key();
    attach_backend(nullptr);
    window->finish(0);
}

} // namespace
