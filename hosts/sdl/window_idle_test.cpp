// The window while the game waits in a busy wait: it sleeps until a key comes rather than
// stepping through the wait, and a key that comes meanwhile is taken by a service at the emulated
// time it came, as a recording then replays it. A replay sleeps so too, until its next key.
#include "hosts/headless/headless_backend.h"
#include "hosts/scripts/script_player.h"
#include "hosts/sdl/window_test_helpers.h"
#include "machine/input.h"
#include "machine/machine.h"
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

// A replay stepped through every frame of the game's waits, 60 services a second, as the game
// waited for keys that were not due.
TEST(WindowIdle, AReplaySleepsUntilItsNextKeyAndGivesItWhenHeadlessDoes) {
    TempDir dir;
    const std::string script = dir / "replay.txt";
    write_file(script, "start 10:00:00\nwait 0.4\npress a\nwait 0.5\npress b\nwait 0.3\npress c\n"
                       "wait 0.2\npress d\nwait 10\n");
    std::vector<Seen> runs;
    std::uint64_t services = 0;
    for (const bool in_the_window : {true, false}) {
        machine_detail::now_ns = 0;
        std::unique_ptr<Backend> backend;
        if (in_the_window) {
            WindowOptions options;
            options.replay = std::make_unique<ScriptPlayer>(
                open_script(script, ScriptKind::recording), ScriptOutputs{});
            backend = open_test_window(std::move(options));
        } else {
            backend =
                open_headless_backend({script, dir.path.string(), [] { return std::string(); }});
            attach_backend(backend.get());
            service_at(0);
        }
        ASSERT_NE(backend, nullptr);
        const std::uint64_t services_before = machine_detail::services;
        Seen seen = take_keys(2, false);
        if (in_the_window) services = machine_detail::services - services_before;
        const Seen more = take_keys(2, true);
        seen.insert(seen.end(), more.begin(), more.end());
        runs.push_back(seen);
        attach_backend(nullptr);
        backend->finish(0);
    }
    ASSERT_EQ(runs[0].size(), 4u);
    EXPECT_EQ(runs[0][3].first, "d");
    EXPECT_EQ(runs[0], runs[1]);
    // A service for each key and a few besides, never one a frame for 0.9 s.
    EXPECT_LE(services, 5u) << services << " services in " << runs[0][1].second / ms << " ms";
}

} // namespace
