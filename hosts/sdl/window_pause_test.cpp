// The window that pauses: when it loses the focus or is minimised the whole machine stands still
// inside a service, the window shows so over the picture, and a key or a click goes on without
// the game seeing it.
#include "hosts/headless/headless_backend.h"
#include "hosts/scripts/script_player.h"
#include "hosts/sdl/audio_out.h"
#include "hosts/sdl/window_test_helpers.h"
#include "machine/font.h"
#include "machine/screen.h"
#include "machine/screen_state.h"
#include "machine/sound.h"
#include "tests/run_helpers.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Colour 12 as the window shows it at full brightness, in 0xRRGGBB; the tests draw with 12 and
// compare against this.
constexpr std::uint32_t light_red = 0xff5555u;

// A typed key arrives from SDL as two events, the key going down and then its text. No release is
// pushed, so a test that wants one adds it.
void push_typed(SDL_Keycode key, const char* text) {
    push_key_down(key);
    push_text(text);
}

// SDL copies an event as it is pushed, so one struct serves for both halves: the release keeps the
// press's button and window, and only type and state change.
void push_click() {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.windowID = 1;
    SDL_PushEvent(&event);
    event.type = SDL_MOUSEBUTTONUP;
    event.button.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

// Only the press is pushed, so the pause has to end on that alone.
void push_button_a() {
    SDL_Event event{};
    event.type = SDL_CONTROLLERBUTTONDOWN;
    event.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    event.cbutton.state = SDL_PRESSED;
    SDL_PushEvent(&event);
}

// Wall time, not emulated time: the threads that play the user need it, since they must go on
// while the machine stands still.
void sleep_ms(int ms_of_wall) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms_of_wall));
}

// A copy of the game's own pixels, one byte each, so that it can be compared after more has been
// drawn.
std::vector<std::uint8_t> frame_buffer() {
    return {frame_pixels(), frame_pixels() + screen_width * screen_height};
}

// Darker in every channel that was lit, and still in sight.
bool dimmed_from(std::uint32_t dimmed, std::uint32_t colour) {
    for (int shift : {0, 8, 16}) {
        const std::uint32_t was = colour >> shift & 0xff;
        const std::uint32_t now = dimmed >> shift & 0xff;
        // A black channel must stay black, and a lit one must fall without reaching 0. From
        // 0xff5555, 0x7f2a2a passes, while 0xff5555 itself and 0x000000 both fail.
        if (was == 0 ? now != 0 : now == 0 || now >= was) return false;
    }
    return true;
}

// The window opened on a picture of a light red pixel on black, and a log of its frames.
class WindowPauseTest : public ::testing::Test {
  protected:
    // Closes the window also when a failed assertion left the test early; after a test's own
    // close() it finds backend_ null and does nothing.
    void TearDown() override { close(); }

    // A fatal assertion in here returns only from open(), so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. The fresh log also drops the hook and the counts of the case
    // before.
    void open(WindowOptions options = {}) {
        frames_ = FrameLog{};
        options.frame_log = &frames_;
        backend_ = open_test_window(std::move(options));
        ASSERT_NE(backend_, nullptr);
        set_screen_mode();
        set_pixel(20, 10, 12);
        // Time for the picture to be shown before a test sets its hook and pushes events.
        run_for(150 * ms);
    }

    void close() {
        if (backend_) finish_window(backend_);
        backend_.reset();
    }

    // The game runs on, its keys polled and dropped; the wall clock passes as much meanwhile.
    static void run_for(std::int64_t ns) {
        const std::int64_t until = emulated_ns() + ns;
        while (emulated_ns() < until) poll_key();
    }

    // Calls `what` at the first present from now on that shows the window paused, in the
    // window's thread, the game standing still.
    void when_paused(std::function<void()> what) {
        // The count when the hook is set is the baseline, so a pause is seen as soon as
        // paused_presents moves off it. A paused window may present again, and `done` keeps the
        // call to once. This replaces whatever hook was set before.
        frames_.presented = [this, what = std::move(what), from = frames_.paused_presents,
                             done = false]() mutable {
            if (done || frames_.paused_presents == from) return;
            done = true;
            what();
        };
    }

    // Declared before backend_ and so destroyed after it, since the window is given a pointer to
    // this log.
    FrameLog frames_;
    std::unique_ptr<Backend> backend_;
};

struct LeavingCase {
    const char* what;
    Uint8 event;
    bool pause_when_inactive;
    // What the game should read. Empty means that the pause swallowed the key, and the expected
    // number of paused presents follows from that.
    std::vector<std::string> keys;
};

// A key comes at the first present after the event; when the window has paused, it only ends
// the pause.
TEST_F(WindowPauseTest, LosingTheFocusOrMinimisedTheWindowPausesUnlessToldNotTo) {
    const LeavingCase cases[] = {
        {"the focus lost", SDL_WINDOWEVENT_FOCUS_LOST, true, {}},
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, true, {}},
        {"hidden", SDL_WINDOWEVENT_HIDDEN, true, {}},
        {"the focus gained", SDL_WINDOWEVENT_FOCUS_GAINED, true, {"a"}},
        {"the focus lost, pausing turned off", SDL_WINDOWEVENT_FOCUS_LOST, false, {"a"}},
    };
    for (const LeavingCase& c : cases) {
        SCOPED_TRACE(c.what);
        WindowOptions options;
        options.pause_when_inactive = c.pause_when_inactive;
        ASSERT_NO_FATAL_FAILURE(open(std::move(options)));
        // Pushes at the first present whether paused or not, so the same key tests both outcomes:
        // it ends a pause, or it reaches the game.
        frames_.presented = [this, pushed = false]() mutable {
            if (!pushed) push_typed(SDLK_a, "a");
            pushed = true;
        };
        push_window_event(c.event);
        EXPECT_EQ(keys_read(100 * ms), c.keys);
        EXPECT_EQ(frames_.paused_presents, c.keys.empty() ? 1 : 0);
        // open() merely replaces backend_, so without this finish_window would be passed over for
        // this case's window.
        close();
    }
}

struct ResumingCase {
    const char* what;
    std::function<void()> press;
};

TEST_F(WindowPauseTest, WhatEndsAPauseNeverReachesTheGame) {
    const ResumingCase cases[] = {
        {"a key, its text, its repeat and its release",
         [] {
             // The key's text, repeat and release are still queued once its press has ended the
             // pause. If any of them were let through, "q" would be read ahead of "z".
             push_typed(SDLK_q, "q");
             push_key_down(SDLK_q, KMOD_NONE, true);
             push_text("q");
             push_key_up(SDLK_q);
         }},
        {"a click", push_click},
        {"a controller's button", push_button_a},
        {"Shift alone, which does not end it, then a key",
         [] {
             // If Shift ended the pause, the "w" after it would reach the game and the keys read
             // would be "w" and "z".
             push_key_down(SDLK_LSHIFT);
             push_typed(SDLK_w, "w");
         }},
    };
    for (const ResumingCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(open());
        // All is queued at once while paused. The closing "z" shows that only what ended the pause
        // is dropped and that the next key gets through.
        when_paused([&] {
            c.press();
            push_typed(SDLK_z, "z");
        });
        push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
        EXPECT_EQ(keys_read(100 * ms), std::vector<std::string>{"z"});
        EXPECT_EQ(frames_.paused_presents, 1);
        close();
    }
}

// What the window shows of one present.
struct Look {
    std::int64_t emulated;
    float clock;
    std::uint32_t pixel; // where the picture is light red
    bool paused;
    // The dimming and the notice belong to the window alone; the game's frame buffer must not
    // change.
    bool frame_buffer_kept;
};

// Events come from another thread as wall time passes, while the game runs on reading keys and
// the window's thread is held in the paused service.
TEST_F(WindowPauseTest, TheMachineStandsStillWhilePausedAndGoesOnWhereItWas) {
    ASSERT_NO_FATAL_FAILURE(open());
    const std::vector<std::uint8_t> picture = frame_buffer();
    std::vector<Look> looks;
    std::promise<void> paused;
    frames_.presented = [&, seen = 0]() mutable {
        // A present is a paused one when the count has risen since the present before. With counts
        // 0, 1, 2, 2 the second and third are paused and the fourth is not.
        const bool paused_now = frames_.paused_presents > seen;
        seen = frames_.paused_presents;
        looks.push_back({emulated_ns(), clock_reading(), shown_colour(the_window(), 20, 10),
                         paused_now, frame_buffer() == picture});
        // A promise can be set only once, and the exposed window is presented paused a second
        // time.
        if (paused_now && seen == 1) paused.set_value();
    };
    std::thread user([shown = paused.get_future()] {
        push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
        // The wait is bounded, so that a window that never pauses fails the test instead of
        // hanging it at the join.
        shown.wait_for(std::chrono::seconds(10));
        sleep_ms(300);
        // Back in the window: still paused, and shown so again when exposed.
        push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
        push_window_event(SDL_WINDOWEVENT_EXPOSED);
        sleep_ms(300);
        // This press ends the pause, and the rest of "q" must be dropped with it; "z" is the first
        // key meant for the game.
        push_typed(SDLK_q, "q");
        push_key_down(SDLK_q, KMOD_NONE, true);
        push_text("q");
        push_key_up(SDLK_q);
        push_typed(SDLK_z, "z");
    });
    std::vector<std::string> keys;
    // Ten emulated seconds at most, so that the loop ends even if "z" never arrives.
    const std::int64_t give_up = emulated_ns() + 10'000 * ms;
    while ((keys.empty() || keys.back() != "z") && emulated_ns() < give_up)
        if (std::string key = poll_key(); !key.empty()) keys.push_back(key);
    user.join();
    // Leaves time for a present after the pause, which the check of the last look needs.
    run_for(100 * ms);

    EXPECT_EQ(keys, std::vector<std::string>{"z"});
    const auto first = std::find_if(looks.begin(), looks.end(), [](auto& l) { return l.paused; });
    ASSERT_NE(first, looks.end());
    // From `first` up to `after` is one unbroken pause. The exposed event must have added a second
    // look to it.
    const auto after = std::find_if(first, looks.end(), [](auto& l) { return !l.paused; });
    EXPECT_GE(after - first, 2) << "shown again when exposed";
    for (auto look = first; look != after; ++look) {
        EXPECT_EQ(look->emulated, first->emulated);
        EXPECT_EQ(look->clock, first->clock);
        EXPECT_TRUE(dimmed_from(look->pixel, light_red)) << std::hex << look->pixel;
        EXPECT_TRUE(look->frame_buffer_kept);
    }
    ASSERT_FALSE(looks.empty());
    EXPECT_EQ(looks.back().pixel, light_red) << "the picture shown as it is once going on";
}

struct NoticeCase {
    const char* what;
    int scale;
    bool fullscreen;
    // Alt+Enter while paused, the notice then looked at on the whole screen.
    bool switched_while_paused;
};

// The notice's pixels and those round it that the window shows otherwise than it should: the
// text in the font's glyphs, white, twice their size and centred, on the picture dimmed.
int notice_faults(std::uint32_t dimmed) {
    constexpr std::string_view text = "Paused - click or press a key";
    constexpr int size = 2;
    // The ring of 4 pixels round the text catches a notice that is too large or out of place.
    constexpr int margin = 4;
    const int width = int(text.size()) * cell_width * size;
    const int height = cell_height * size;
    const int left = (screen_width - width) / 2;
    const int top = (screen_height - height) / 2;
    int faults = 0;
    for (int y = top - margin; y < top + height + margin; ++y)
        for (int x = left - margin; x < left + width + margin; ++x) {
            bool ink = false;
            if (x >= left && x < left + width && y >= top && y < top + height) {
                // Back from doubled pixels to the font's: x at left and left + 1 are both column
                // 0. The column divided by the cell width picks the character, and the remainder
                // picks the bit, the leftmost being 0x80.
                const int column = (x - left) / size;
                const Glyph& shape = glyph(static_cast<unsigned char>(text[column / cell_width]));
                ink = shape[std::size_t((y - top) / size)] & (0x80 >> column % cell_width);
            }
            if (shown_colour(the_window(), x, y) != (ink ? 0xffffffu : dimmed)) ++faults;
        }
    return faults;
}

TEST_F(WindowPauseTest, TheNoticeShowsInTheGamesFontAtEveryScaleAndOnTheWholeScreen) {
    const NoticeCase cases[] = {
        {"at scale 1", 1, false, false},
        {"at scale 2", 2, false, false},
        {"at scale 3", 3, false, false},
        {"on the whole screen", 0, true, false},
        {"switched to the whole screen while paused", 1, false, true},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.what);
        WindowOptions options;
        options.scale = c.scale;
        options.fullscreen = c.fullscreen;
        ASSERT_NO_FATAL_FAILURE(open(std::move(options)));
        // One colour everywhere, so that a single dimmed value is what every pixel without ink
        // should show.
        fill_box(0, 0, screen_width - 1, screen_height - 1, 12);
        run_for(50 * ms);
        // -1 means not looked at yet. It keeps the hook to one look, and fails the check below if
        // the window never paused.
        int faults = -1;
        bool fullscreen_then = false;
        frames_.presented = [&, switched = false]() mutable {
            if (frames_.paused_presents == 0 || faults >= 0) return;
            // Alt+Enter must switch the window without ending the pause, so the look waits for the
            // next present.
            if (c.switched_while_paused && !switched) {
                switched = true;
                push_key_down(SDLK_RETURN, KMOD_LALT);
                return;
            }
            // A point away from the notice in the middle tells the dimmed colour, so the test does
            // not fix how strong the dimming is.
            const std::uint32_t dimmed = shown_colour(the_window(), 600, 400);
            EXPECT_TRUE(dimmed_from(dimmed, light_red)) << std::hex << dimmed;
            faults = notice_faults(dimmed);
            fullscreen_then = fullscreen();
            push_typed(SDLK_z, "z");
        };
        push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
        EXPECT_EQ(keys_read(100 * ms), std::vector<std::string>{});
        EXPECT_EQ(faults, 0);
        EXPECT_EQ(fullscreen_then, c.fullscreen || c.switched_while_paused);
        EXPECT_EQ(fullscreen(), fullscreen_then);
        close();
    }
}

TEST_F(WindowPauseTest, TheSoundStopsWithTheMachineAndGoesOnWithIt) {
    // Set before the window opens, as SDL reads it when its audio starts; the dummy driver needs
    // no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioLog heard;
    WindowOptions options;
    options.audio_log = &heard;
    ASSERT_NO_FATAL_FAILURE(open(std::move(options)));
    tone(1000, 40);
    run_for(100 * ms);
    std::size_t handed_when_paused = 0;
    when_paused([&] {
        // The samples handed over by the first paused present. The log's own mark of the pause
        // must be the same number, or sound went on after the machine stopped.
        handed_when_paused = heard.samples.size();
        push_typed(SDLK_z, "z");
    });
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(keys_read(100 * ms), std::vector<std::string>{});
    close();

    ASSERT_EQ(heard.pauses.size(), 1u);
    EXPECT_EQ(heard.pauses[0], handed_when_paused);
    EXPECT_EQ(heard.resumes, heard.pauses) << "nothing handed over while paused";
    const std::size_t at = heard.pauses[0];
    // These two checks keep the ranges of 200 samples before and after the pause inside the log.
    ASSERT_GT(at, 200u);
    ASSERT_GT(heard.samples.size(), at + 200) << "the tone goes on";
    // The greatest absolute sample from `from` up to but not including `to`.
    auto loudest = [&](std::size_t from, std::size_t to) {
        float peak = 0;
        for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(heard.samples[i]));
        return peak;
    };
    EXPECT_GT(loudest(at - 200, at), 0.0f) << "it sounded up to the pause";
    // The very last sample is exactly 0 though the 200 up to it are not all silent: the tone is
    // faded, not cut off.
    EXPECT_EQ(heard.samples[at - 1], 0.0f) << "faded out to nothing";
    EXPECT_GT(loudest(at, at + 200), 0.0f) << "and sounds again after";
}

// A replay's keys come at their emulated times whatever the pauses.
TEST_F(WindowPauseTest, AReplayPausesTooAndKeepsItsTimes) {
    TempDir dir;
    const std::string script = dir / "replay.txt";
    // "a" is due at 0.3 s and "b" at 0.5 s. open() uses up 0.15 s, so both are still ahead when
    // the window pauses.
    write_file(script, "start 10:00:00\nwait 0.3\npress a\nwait 0.2\npress b\nwait 10\n");
    std::vector<Seen> runs;
    for (const bool in_the_window : {true, false}) {
        // Both runs count from the same zero, or their times could not be compared.
        machine_detail::now_ns = 0;
        if (in_the_window) {
            WindowOptions options;
            options.replay = std::make_unique<ScriptPlayer>(
                open_script(script, ScriptKind::recording), ScriptOutputs{});
            ASSERT_NO_FATAL_FAILURE(open(std::move(options)));
            when_paused([] { push_click(); });
            push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
            runs.push_back(take_keys(2, false));
            EXPECT_EQ(frames_.paused_presents, 1);
            close();
        } else {
            std::unique_ptr<Backend> headless =
                open_headless_backend({script, dir.path.string(), [] { return std::string(); }});
            ASSERT_NE(headless, nullptr);
            attach_backend(headless.get());
            service_at(0);
            // The same drawing and wait as in open(), so that both runs have spent alike before
            // the keys are taken.
            set_screen_mode();
            set_pixel(20, 10, 12);
            run_for(150 * ms);
            runs.push_back(take_keys(2, false));
            // The backend is destroyed at the end of this block, so the machine must let go of it
            // first.
            attach_backend(nullptr);
        }
    }
    ASSERT_EQ(runs[0].size(), 2u);
    EXPECT_EQ(runs[0][0].first, "a");
    EXPECT_EQ(runs[0], runs[1]);
}

// The game of the recording: each key read is printed where the clock says, so that the frame
// shows when each came.
Seen keys_printed() {
    set_screen_mode();
    Seen seen;
    for (int n = 0; n < 4; ++n) {
        const Seen key = take_keys(1, n >= 2);
        // Each key has its own row, and its column is the time in tenths of a second, wrapped to 1
        // to 70. At 36000.4 s that is 360004 % 70 = 64, so column 65; a key a tenth late lands one
        // column on and changes the frame.
        set_text_pos(n + 1, 1 + int(clock_seconds() * 10) % 70);
        print_text(key[0].first);
        seen.push_back(key[0]);
    }
    return seen;
}

// As a recording across the window's idle waits does (window_idle_test), one across a pause
// replays headless exactly: the pause is in neither its keys nor its times.
TEST(WindowPause, ARecordingAcrossAPauseReplaysHeadlessToTheSameFrame) {
    TempDir dir;
    const std::string recording = dir / "recorded.txt";
    FrameLog frames;
    WindowOptions options;
    options.frame_log = &frames;
    std::string reason;
    ASSERT_TRUE(record_keys(options, recording, reason)) << reason;
    std::unique_ptr<Backend> window = open_test_window(std::move(options));
    ASSERT_NE(window, nullptr);

    // In wall time "a" comes at about 150 ms, the focus goes at 300 and returns at 600, and "x"
    // ends the pause at 700. "x" must therefore be missing from the keys played, which are a, b, c
    // and d.
    std::thread user([] {
        sleep_ms(150);
        push_typed(SDLK_a, "a");
        sleep_ms(150);
        push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
        sleep_ms(300);
        push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
        sleep_ms(100);
        push_typed(SDLK_x, "x");
        for (const char* text : {"b", "c", "d"}) {
            sleep_ms(150);
            push_typed(SDL_GetKeyFromName(text), text);
        }
    });
    const Seen played = keys_printed();
    // Copied now, as the headless replay draws over the same frame buffer.
    const std::vector<std::uint8_t> shown = frame_buffer();
    user.join();
    finish_window(window);

    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0].first, "a");
    EXPECT_EQ(played[1].first, "b");
    EXPECT_EQ(played[3].first, "d");
    EXPECT_GE(frames.paused_presents, 1);

    const std::unique_ptr<Backend> headless = replay_headless(recording, dir);
    ASSERT_NE(headless, nullptr);
    // The same game runs again on the replayed keys, and the times are compared along with them.
    EXPECT_EQ(keys_printed(), played);
    EXPECT_TRUE(frame_buffer() == shown) << "the same final frame";
    attach_backend(nullptr);
}

// The body runs in a child process, which must exit by itself with code 0 once the quit event
// arrives during the pause.
TEST(WindowPauseDeathTest, ClosingThePausedWindowEndsTheProgram) {
    EXPECT_EXIT(
        {
            FrameLog frames;
            WindowOptions options;
            options.frame_log = &frames;
            frames.presented = [&] {
                if (frames.paused_presents != 1) return;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
                // Were the closing passed over, this would go on and the program not end.
                push_typed(SDLK_z, "z");
            };
            std::unique_ptr<Backend> backend = open_test_window(std::move(options));
            set_screen_mode();
            keys_read(100 * ms);
            push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
            keys_read(100 * ms);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
