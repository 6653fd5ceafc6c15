#include "game/tunes.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "platform/sdl/audio_out.h"
#include "platform/sdl/window_backend.h"
#include "platform/sound.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

constexpr std::int64_t ms = 1'000'000;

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
