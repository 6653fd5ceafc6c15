/*
 * Exercises the window backend by pushing SDL events and checking what the game then reads: keys
 * through poll_key, pixels through the renderer. Most of the tests share a fixture that opens and
 * attaches a window; the turn-key test opens its own because it needs options, and the closing
 * test because it ends its process. A pushed event becomes a key only once the backend is
 * serviced, so the checks let emulated time run by polling before they judge.
 */
#include "hosts/sdl/window_backend.h"
#include "hosts/sdl/window_test_helpers.h"
#include "machine/backend.h"
#include "machine/input.h"
#include "machine/machine.h"
#include "machine/screen.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class WindowBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        backend_ = open_test_window();
        // A fatal failure here makes gtest skip the test's body, so the tests can use the backend
        // unchecked.
        ASSERT_NE(backend_, nullptr);
        // Lets 30 ms of emulated time pass and drops any key it gives, so that each test starts
        // with an empty queue.
        keys_read();
    }
    void TearDown() override {
        // TearDown runs even after SetUp has failed, when there may be no backend to finish.
        if (backend_) finish_window(backend_);
    }

    std::unique_ptr<Backend> backend_;
};

// One key press as the window's events give it: a key-down, the text it typed or none.
struct Typing {
    // SDLK_UNKNOWN stands for no key-down at all: only the text is pushed.
    SDL_Keycode key;
    Uint16 mod;
    const char* text;
};

// `what` names the case in a failure's trace; `keys` is all the game may read, in order, and empty
// where the typing must give nothing.
struct KeyCase {
    const char* what;
    std::vector<Typing> typing;
    std::vector<std::string> keys;
};

// A character comes from the text event and an extended key from the key-down, and one press must
// not give both. Keypad 8 shows the difference: without text it is code 72, as the Up arrow is,
// and with the text "8" it is that digit alone, whether NumLock or Shift made it so. One text
// event may also hold several characters: "ab" is read as two keys.
TEST_F(WindowBackendTest, QueuesWhatEachKeyGives) {
    const KeyCase cases[] = {
        {"a typed capital", {{SDLK_y, KMOD_LSHIFT, "Y"}}, {"Y"}},
        {"space", {{SDLK_SPACE, KMOD_NONE, " "}}, {" "}},
        {"Up arrow", {{SDLK_UP, KMOD_NONE, nullptr}}, {extended_key(72)}},
        {"Down arrow", {{SDLK_DOWN, KMOD_NONE, nullptr}}, {extended_key(80)}},
        {"Left arrow", {{SDLK_LEFT, KMOD_NONE, nullptr}}, {extended_key(75)}},
        {"Right arrow", {{SDLK_RIGHT, KMOD_NONE, nullptr}}, {extended_key(77)}},
        {"keypad 5, NumLock off", {{SDLK_KP_5, KMOD_NONE, nullptr}}, {extended_key(76)}},
        {"keypad 8, NumLock off", {{SDLK_KP_8, KMOD_NONE, nullptr}}, {extended_key(72)}},
        {"keypad point, NumLock off", {{SDLK_KP_PERIOD, KMOD_NONE, nullptr}}, {extended_key(83)}},
        {"keypad 8, NumLock on", {{SDLK_KP_8, KMOD_NUM, "8"}}, {"8"}},
        {"keypad 8 typing a digit with Shift", {{SDLK_KP_8, KMOD_LSHIFT, "8"}}, {"8"}},
        {"Enter", {{SDLK_RETURN, KMOD_NONE, nullptr}}, {"\r"}},
        {"keypad Enter", {{SDLK_KP_ENTER, KMOD_NUM, nullptr}}, {"\r"}},
        {"Backspace", {{SDLK_BACKSPACE, KMOD_NONE, nullptr}}, {"\b"}},
        {"Tab", {{SDLK_TAB, KMOD_NONE, nullptr}}, {"\t"}},
        {"Escape", {{SDLK_ESCAPE, KMOD_NONE, nullptr}}, {"\x1b"}},
        {"Home", {{SDLK_HOME, KMOD_NONE, nullptr}}, {extended_key(71)}},
        {"Page Down", {{SDLK_PAGEDOWN, KMOD_NONE, nullptr}}, {extended_key(81)}},
        {"Delete", {{SDLK_DELETE, KMOD_NONE, nullptr}}, {extended_key(83)}},
        {"F1", {{SDLK_F1, KMOD_NONE, nullptr}}, {extended_key(59)}},
        {"F10", {{SDLK_F10, KMOD_NONE, nullptr}}, {extended_key(68)}},
        {"Shift alone", {{SDLK_LSHIFT, KMOD_NONE, nullptr}}, {}},
        {"Ctrl and a letter", {{SDLK_c, KMOD_LCTRL, nullptr}}, {}},
        {"a letter the game cannot read", {{SDLK_e, KMOD_NONE, "\xc3\xa9"}}, {}},
        {"text without a key-down", {{SDLK_UNKNOWN, KMOD_NONE, "ab"}}, {"a", "b"}},
        {"keys in the order pressed",
         {{SDLK_UP, KMOD_NONE, nullptr},
          {SDLK_LSHIFT, KMOD_NONE, nullptr},
          {SDLK_a, KMOD_NONE, "a"},
          {SDLK_DOWN, KMOD_NONE, nullptr},
          {SDLK_b, KMOD_NONE, "b"}},
         {extended_key(72), "a", extended_key(80), "b"}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole case is pushed before anything is read, so the last case checks that arrows
        // and letters keep their order among each other.
        for (const Typing& typing : c.typing) {
            if (typing.key != SDLK_UNKNOWN) push_key_down(typing.key, typing.mod);
            if (typing.text) push_text(typing.text);
        }
        // Reading for a span of time, not for an expected count, catches surplus keys too and
        // leaves the queue empty for the next case.
        EXPECT_EQ(keys_read(), c.keys);
    }
}

// The button must give the same "\r" as Enter.
TEST_F(WindowBackendTest, QueuesAGamePadsButton) {
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    button.cbutton.state = SDL_PRESSED;
    SDL_PushEvent(&button);
    EXPECT_EQ(keys_read(), std::vector<std::string>{"\r"});
}

// A press that gives no key still ends the wait: it has to return in under 10 ms of emulated time,
// and nothing may be left in the queue afterwards.
TEST_F(WindowBackendTest, ShiftAloneEndsAWaitForAKey) {
    push_key_down(SDLK_LSHIFT);
    const std::int64_t start = emulated_ns();
    wait_key(1);
    EXPECT_LT(emulated_ns() - start, 10 * ms);
    EXPECT_EQ(poll_key(), "");
}

TEST_F(WindowBackendTest, ShowsTheScreenThroughThePalette) {
    set_screen_mode();
    set_pixel(20, 10, 12);
    // Emulated time is paced, so the wall clock passes a good many frames meanwhile.
    const std::int64_t until = emulated_ns() + 200 * ms;
    while (emulated_ns() < until) poll_key();

    // The backend's window is the only one SDL has made since it started.
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "TUNDO");
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // The width gives the scale and the height must then agree with it. A window narrower than the
    // screen would divide to 0, which the assertion below stops.
    const int scale = width / screen_width;
    ASSERT_GE(scale, 1);
    EXPECT_EQ(height, screen_height * scale);

    auto shown = [&](int x, int y) { return shown_colour(window, x, y); };
    EXPECT_EQ(shown(20, 10), 0xff5555u);
    // The next pixel is still black, so the drawn one covers its own square and no more.
    EXPECT_EQ(shown(21, 10), 0x000000u);
}

// W X A D chosen for the turns: the arrows while the snake is steered, letters elsewhere and in
// whatever is typed as a line meanwhile.
TEST(WindowTurnKeys, GiveTheArrowsOnlyWhileTheSnakeIsSteered) {
    WindowOptions options;
    // In the order up, down, left, right, as the keys expected below show.
    options.turn_keys = {SDLK_w, SDLK_x, SDLK_a, SDLK_d};
    std::unique_ptr<Backend> backend = open_test_window(std::move(options));
    ASSERT_NE(backend, nullptr);
    // Pushes both events that SDL gives for a typed letter, so a turn key whose text was not
    // dropped would show up as a surplus letter.
    auto press = [](SDL_Keycode key, const char* text, Uint16 mod = KMOD_NONE) {
        push_key_down(key, mod);
        push_text(text);
    };
    press(SDLK_w, "w");
    press(SDLK_d, "D", KMOD_LSHIFT);
    EXPECT_EQ(keys_read(), (std::vector<std::string>{"w", "D"})) << "not steering";
    {
        // Steering holds for as long as this object lives.
        const SteeringKeys steering(true);
        press(SDLK_w, "w");
        press(SDLK_x, "x");
        press(SDLK_a, "a");
        press(SDLK_a, "a");
        press(SDLK_d, "D", KMOD_LSHIFT);
        push_key_down(SDLK_UP);
        press(SDLK_h, "h");
        // Two presses of A are two turns, Shift does not keep D from turning, and the real Up
        // arrow and a letter that is no turn key come through unchanged.
        EXPECT_EQ(keys_read(),
                  (std::vector<std::string>{extended_key(scan_up), extended_key(scan_down),
                                            extended_key(scan_left), extended_key(scan_left),
                                            extended_key(scan_right), extended_key(scan_up), "h"}));
        {
            // The inner object overrides the outer one until its scope ends; the check after the
            // typed line shows steering in force again.
            const SteeringKeys letters(false);
            press(SDLK_a, "a");
            EXPECT_EQ(keys_read(), std::vector<std::string>{"a"}) << "a prompt within";
        }
        // These events wait in SDL's queue until the prompt below polls for them, so they are read
        // as the prompt wants them, as letters, although they were pushed while steering.
        press(SDLK_w, "w");
        press(SDLK_a, "a");
        push_key_down(SDLK_RETURN);
        EXPECT_EQ(read_text_input("? ", true), "wa") << "a line typed while steering";
        press(SDLK_w, "w");
        EXPECT_EQ(keys_read(), std::vector<std::string>{extended_key(scan_up)}) << "after it";
    }
    // Without the fixture the test closes the window itself, in finish_window's order: detached
    // first, then finished.
    attach_backend(nullptr);
    backend->finish(0);
}

// EXPECT_EXIT runs the block in a process of its own, so the exit does not end the other tests. If
// the quit event did nothing, the loop would run out after 100 ms of emulated time and the block
// would return, which gtest counts as a failure.
TEST(WindowBackendDeathTest, ClosingTheWindowEndsTheProgram) {
    EXPECT_EXIT(
        {
            std::unique_ptr<Backend> backend = open_test_window();
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            const std::int64_t until = emulated_ns() + 100 * ms;
            while (emulated_ns() < until) poll_key();
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
