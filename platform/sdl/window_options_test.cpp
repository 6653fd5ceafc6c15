// The window's own keys and options: the whole screen and back, the scale, screenshots.
#include "platform/screen.h"
#include "platform/screenshot.h"
#include "platform/sdl/window_test_helpers.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// SDL numbers windows from 1 once its video starts, so this finds the window only while it is the
// first one created since then.
SDL_Window* the_window() {
    return SDL_GetWindowFromID(1);
}

// The constant has two bits, one of them shared with plain full screen, so either kind of full
// screen counts.
bool fullscreen() {
    return SDL_GetWindowFlags(the_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// Detaches first, so that the machine has let go of the backend before it finishes; the caller's
// pointer still owns it.
void finish(std::unique_ptr<Backend>& backend) {
    attach_backend(nullptr);
    backend->finish(0);
}

TEST(WindowOptions, AltEnterAndF11SwitchTheWholeScreenAndTheGameSeesNeither) {
    WindowOptions options;
    options.fullscreen = true;
    std::unique_ptr<Backend> backend = open_test_window(std::move(options));
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(fullscreen());
    push_key_down(SDLK_F11);
    // Reading keys runs 30 ms of emulated time, in which the services take the pushed event, so
    // the window's state is checked only afterwards.
    EXPECT_EQ(keys_read(), std::vector<std::string>{});
    EXPECT_FALSE(fullscreen());
    push_key_down(SDLK_RETURN, KMOD_LALT);
    EXPECT_EQ(keys_read(), std::vector<std::string>{});
    EXPECT_TRUE(fullscreen());
    push_key_down(SDLK_RETURN);
    EXPECT_EQ(keys_read(), std::vector<std::string>{"\r"}) << "Enter alone is the game's";
    finish(backend);
}

TEST(WindowOptions, AScaleOpensTheWindowAtThatManyTimesTheScreen) {
    for (const bool smooth : {false, true}) {
        WindowOptions options;
        options.scale = 2;
        options.smooth = smooth;
        std::unique_ptr<Backend> backend = open_test_window(std::move(options));
        ASSERT_NE(backend, nullptr);
        int width = 0, height = 0;
        SDL_GetWindowSize(the_window(), &width, &height);
        EXPECT_EQ(width, 2 * screen_width);
        EXPECT_EQ(height, 2 * screen_height);
        // At scale 2 both modes give the same window size, so this flag is what tells them apart.
        EXPECT_EQ(SDL_RenderGetIntegerScale(SDL_GetRenderer(the_window())), !smooth);
        finish(backend);
    }
}

// The picture's size as the file says, after libpng has read it whole.
std::pair<int, int> png_size(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {0, 0};
    // Set before the buffer is sized: PNG_IMAGE_SIZE goes by the format, here 3 bytes a pixel, so
    // 921600 bytes for 640 x 480.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    png_image_free(&image);
    return read ? std::pair{int(image.width), int(image.height)} : std::pair{0, 0};
}

TEST(WindowOptions, F12WritesAScreenshotNeverOverAFileAndTheGameNeverSeesIt) {
    const fs::path home = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / ("tundo-shots-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Screenshots land in the current directory, so the test moves to one of its own, named by
    // process id to keep runs side by side apart.
    fs::current_path(dir);
    std::unique_ptr<Backend> backend = open_test_window();
    ASSERT_NE(backend, nullptr);
    set_screen_mode();
    push_key_down(SDLK_F12);
    push_key_down(SDLK_F12);
    EXPECT_EQ(keys_read(), std::vector<std::string>{});
    finish(backend);

    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename());
    // Plain text order would put the numbered name first, as '-' sorts before '.'; shorter first
    // puts "120000.png" ahead of "120000-2.png".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0].starts_with("tundo-")) << names[0];
    EXPECT_EQ(names[0].size(), std::string("tundo-20261218-120000.png").size());
    // The second of the same second takes the next number; one a second later its own name.
    if (names[1].size() > names[0].size()) {
        // The first 21 characters are the name without ".png": 6 for "tundo-", 8 for the date, a
        // dash and 6 for the time.
        EXPECT_EQ(names[1], names[0].substr(0, 21) + "-2.png");
    }
    for (const std::string& name : names) EXPECT_EQ(png_size(name), std::pair(640, 480)) << name;
    fs::current_path(home);
    fs::remove_all(dir);
}

TEST(Screenshot, NamesCarryTheLocalDateAndTimeAndANumberFromTheSecond) {
    // The names carry local time, so the zone is fixed for the expected text to hold on every
    // machine.
    setenv("TZ", "UTC", 1);
    tzset();
    const std::time_t noon = 1797595200; // 2026-12-18 12:00:00 UTC
    EXPECT_EQ(screenshot_name(noon, 1), "tundo-20261218-120000.png");
    EXPECT_EQ(screenshot_name(noon + 61, 2), "tundo-20261218-120101-2.png");
}

} // namespace
