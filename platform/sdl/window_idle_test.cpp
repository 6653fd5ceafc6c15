// The window while the game waits in a busy wait: it sleeps until a key comes rather than
// stepping through the wait, and a key that comes meanwhile is taken by a service at the emulated
// time it came, as a recording then replays it.
#include "platform/headless/headless_backend.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "platform/sdl/window_test_helpers.h"
#include "tests/run_helpers.h"

#include <SDL.h>

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(WindowIdle, SleepsUntilAKeyAndItsRecordingReplaysHeadlessAtTheSameTimes) {
    TempDir dir;
    const std::string recording = dir / "recorded.txt";
    WindowOptions options;
    std::string reason;
    ASSERT_TRUE(record_keys(options, recording, reason)) << reason;
    std::unique_ptr<Backend> window = open_test_window(std::move(options));
    ASSERT_NE(window, nullptr);

    std::thread typist([] {
        for (const char* text : {"a", "b", "c", "d"}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            push_key_down(SDL_GetKeyFromName(text));
            push_text(text);
        }
    });
    const std::uint64_t services_before = machine_detail::services;
    Seen played = take_keys(2, false);
    // A window stepping through the waits would be serviced every frame of them; one that
    // sleeps is serviced for each key's events, one or two, and no more.
    const std::uint64_t services = machine_detail::services - services_before;
    const Seen more = take_keys(2, true);
    played.insert(played.end(), more.begin(), more.end());
    typist.join();
    attach_backend(nullptr);
    window->finish(0);

    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0].first, "a");
    EXPECT_EQ(played[3].first, "d");
    EXPECT_LE(services, 5u) << services << " services in " << played[1].second / ms << " ms";

    const std::unique_ptr<Backend> headless = replay_headless(recording, dir);
    ASSERT_NE(headless, nullptr);
    EXPECT_EQ(take_four_keys(), played);
    attach_backend(nullptr);
}

} // namespace
