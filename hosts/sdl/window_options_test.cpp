// The window's own keys and options: the whole screen and back, the scale, screenshots.
#include "hosts/screenshot.h"
#include "hosts/sdl/renderer_choice.h"
#include "hosts/sdl/window_test_helpers.h"
#include "machine/screen.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(WindowOptions, AltEnterAndF11SwitchTheWholeScreenAndTheGameSeesNeither) {
    WindowOptions options;
    options.fullscreen = true;
    std::unique_ptr<Backend> backend = open_test_window(std::move(options));
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(fullscreen());
    push_key_down(SDLK_F11);
    EXPECT_EQ(keys_read(), std::vector<std::string>{});
    EXPECT_FALSE(fullscreen());
    push_key_down(SDLK_RETURN, KMOD_LALT);
    EXPECT_EQ(keys_read(), std::vector<std::string>{});
    EXPECT_TRUE(fullscreen());
    push_key_down(SDLK_RETURN);
    EXPECT_EQ(keys_read(), std::vector<std::string>{"\r"}) << "Enter alone is the game's";
    finish_window(backend);
}

void push_resize(int width, int height) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    event.window.windowID = 1;
    event.window.data1 = width;
    event.window.data2 = height;
    SDL_PushEvent(&event);
}

// What the player changes in the window is told, to be kept for the next start: the whole
// screen or not, and the whole-number scale nearest a new size, only when it changes.
TEST(WindowOptions, TheScreenSwitchedAndANewScaleAreToldToBeRemembered) {
    std::vector<std::pair<std::string, std::string>> told;
    WindowOptions options;
    options.scale = 1;
    options.remember = [&](const char* setting, const std::string& value) {
        told.emplace_back(setting, value);
    };
    std::unique_ptr<Backend> backend = open_test_window(std::move(options));
    ASSERT_NE(backend, nullptr);
    push_resize(640, 480);
    push_resize(1300, 970);
    push_resize(1340, 1000);
    push_resize(2000, 1400);
    push_resize(100, 100);
    keys_read();
    push_key_down(SDLK_F11);
    keys_read();
    push_resize(3840, 2160);
    keys_read();
    push_key_down(SDLK_F11);
    keys_read();
    finish_window(backend);
    const std::vector<std::pair<std::string, std::string>> expected = {{"scale", "2"},
                                                                       {"scale", "3"},
                                                                       {"scale", "1"},
                                                                       {"fullscreen", "true"},
                                                                       {"fullscreen", "false"}};
    EXPECT_EQ(told, expected);
}

TEST(WindowOptions, AScaleOpensTheWindowAtThatManyTimesTheScreenAndNoneIsSmaller) {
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
        EXPECT_EQ(SDL_RenderGetIntegerScale(SDL_GetRenderer(the_window())), !smooth);
        SDL_SetWindowSize(the_window(), 320, 200);
        SDL_GetWindowSize(the_window(), &width, &height);
        EXPECT_EQ(std::pair(width, height), std::pair(screen_width, screen_height))
            << "never smaller than the screen";
        finish_window(backend);
    }
}

std::string renderer_name() {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(SDL_GetRenderer(the_window()), &info) != 0) return "";
    return info.name;
}

TEST(WindowOptions, TheRendererIsTheOneAskedFor) {
    // SDL's dummy video driver has no accelerated renderer, so automatic finds none.
    const std::pair<RendererChoice, const char*> cases[] = {
        {RendererChoice::software, "software"}, {RendererChoice::automatic, "software"}};
    for (const auto& [choice, renderer] : cases) {
        WindowOptions options;
        options.renderer = choice;
        options.scale = 2;
        std::unique_ptr<Backend> backend = open_test_window(std::move(options));
        ASSERT_NE(backend, nullptr);
        EXPECT_EQ(renderer_name(), renderer);
        EXPECT_EQ(SDL_RenderGetIntegerScale(SDL_GetRenderer(the_window())), SDL_TRUE);
        finish_window(backend);
    }
}

TEST(WindowOptions, AnAcceleratedRendererWhereThereIsNoneOpensNoWindowAndSaysWhy) {
    WindowOptions options;
    options.renderer = RendererChoice::accelerated;
    testing::internal::CaptureStderr();
    std::unique_ptr<Backend> backend = open_test_window(std::move(options));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(backend, nullptr);
    EXPECT_NE(said.find("tundo: cannot open a window: no accelerated renderer"), said.npos) << said;
}

// The GL_RENDERER string of the window's renderer, when it is OpenGL's.
std::string gl_renderer_string() {
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = get_string ? get_string(GL_RENDERER) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

std::unique_ptr<Backend> open_offscreen_window(RendererChoice renderer) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions options;
    options.renderer = renderer;
    std::unique_ptr<Backend> backend = open_window_backend(std::move(options));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (backend) attach_backend(backend.get());
    return backend;
}

// What the accelerated renderer of SDL's offscreen driver says of itself, found in a child
// process as the game finds it, so that the driver's libraries stay out of this one: the name the
// automatic choice should take, "software" where it rasterises on the processor or there is none.
std::string expected_automatic_renderer() {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return "";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        std::string expected = "software";
        testing::internal::CaptureStderr();
        if (std::unique_ptr<Backend> backend = open_offscreen_window(RendererChoice::accelerated)) {
            if (!software_rasteriser(gl_renderer_string())) expected = renderer_name();
            finish_window(backend);
        }
        testing::internal::GetCapturedStderr();
        if (::write(pipe_ends[1], expected.data(), expected.size()) < 0) _exit(1);
        // Straight out, leaving the driver's libraries and their allocations as they are.
        _exit(0);
    }
    ::close(pipe_ends[1]);
    std::string expected;
    char buffer[64];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        expected.append(buffer, std::size_t(n));
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return expected;
}

// SDL's offscreen driver draws with OpenGL through EGL: a GPU's where there is one, Mesa's
// llvmpipe where there is none. Whichever it is, automatic agrees with what the accelerated
// renderer says of itself.
TEST(WindowOptions, AutomaticTakesTheAcceleratedRendererUnlessItRasterisesOnTheProcessor) {
    const std::string expected = expected_automatic_renderer();
    ASSERT_FALSE(expected.empty());
    std::unique_ptr<Backend> backend = open_offscreen_window(RendererChoice::automatic);
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(renderer_name(), expected);
    finish_window(backend);
}

TEST(WindowOptions, RasterisersOnTheProcessorAreToldFromGpus) {
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"zink (lavapipe)", true},
        {"D3D12 (Microsoft Basic Render Driver)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl", false},
        {"", false},
    };
    for (const auto& [renderer, software] : cases)
        EXPECT_EQ(software_rasteriser(renderer), software) << renderer;
}

// The picture's size as the file says, after libpng has read it whole.
std::pair<int, int> png_size(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {0, 0};
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    png_image_free(&image);
    return read ? std::pair{int(image.width), int(image.height)} : std::pair{0, 0};
}

TEST(WindowOptions, F12WritesAScreenshotInItsFolderNeverOverAFileAndTheGameNeverSeesIt) {
    const fs::path dir = fs::temp_directory_path() / ("tundo-shots-" + std::to_string(getpid()));
    fs::create_directories(dir);
    set_screenshot_folder(dir.string());
    std::unique_ptr<Backend> backend = open_test_window();
    ASSERT_NE(backend, nullptr);
    set_screen_mode();
    push_key_down(SDLK_F12);
    push_key_down(SDLK_F12);
    EXPECT_EQ(keys_read(), std::vector<std::string>{});
    finish_window(backend);

    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0].starts_with("tundo-")) << names[0];
    EXPECT_EQ(names[0].size(), std::string("tundo-20261218-120000.png").size());
    // The second of the same second takes the next number; one a second later its own name.
    if (names[1].size() > names[0].size()) {
        EXPECT_EQ(names[1], names[0].substr(0, 21) + "-2.png");
    }
    for (const std::string& name : names)
        EXPECT_EQ(png_size((dir / name).string()), std::pair(640, 480)) << name;
    set_screenshot_folder("");
    fs::remove_all(dir);
}

TEST(Screenshot, NamesCarryTheLocalDateAndTimeAndANumberFromTheSecond) {
    setenv("TZ", "UTC", 1);
    tzset();
    const std::time_t noon = 1797595200; // 2026-12-18 12:00:00 UTC
    EXPECT_EQ(screenshot_name(noon, 1), "tundo-20261218-120000.png");
    EXPECT_EQ(screenshot_name(noon + 61, 2), "tundo-20261218-120101-2.png");
}

} // namespace
