// What the window shows is what SDL's software renderer drew of the screen, pixel for pixel: the
// screen at the largest whole-number scale that fits, centred on black, at every scale, after a
// resize, on the whole screen, paused under its notice and after the pause; though the backend
// now draws only the rows that changed into the window's surface itself.
#include "hosts/sdl/pause_notice.h"
#include "hosts/sdl/window_test_helpers.h"
#include "hosts/unshown_rows.h"
#include "machine/frame_buffer.h"
#include "machine/screen.h"
#include "tests/environment.h"
#include "tests/run_helpers.h"
#include "tests/xvfb.h"
#include "tests/xwd_picture.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// The surface's pixels as 0xRRGGBB, row by row.
std::vector<std::uint32_t> colours_of(const SDL_Surface& surface) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(surface.pixels) + std::ptrdiff_t{y} * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            Uint8 red, green, blue;
            SDL_GetRGB(row[x], surface.format, &red, &green, &blue);
            pixels.push_back(std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue);
        }
    }
    return pixels;
}

// A surface the size and format of `like`, with the screen drawn on it as the window's
// renderer drew it: the logical size the screen's at whole-number scales, cleared to black, the
// screen's texture copied, and the pause notice over it when paused.
std::vector<std::uint32_t> as_the_renderer_drew(const SDL_Surface& like, bool paused) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, like.w, like.h, 32, like.format->format);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                          screen_width, screen_height);
    SDL_Texture* notice = make_pause_notice(renderer, SDL_ScaleModeNearest);
    void* texels;
    int pitch;
    EXPECT_EQ(SDL_LockTexture(texture, nullptr, &texels, &pitch), 0) << SDL_GetError();
    convert_rows({0, screen_height - 1}, palette_pixels(16, 8, 0), texels, pitch);
    SDL_UnlockTexture(texture);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_RenderSetLogicalSize(renderer, screen_width, screen_height);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    if (paused) draw_pause_notice(renderer, notice);
    SDL_RenderFlush(renderer);
    std::vector<std::uint32_t> pixels = colours_of(*surface);
    SDL_DestroyTexture(notice);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return pixels;
}

// Where two pictures of `width` pixels a row first differ; empty where they do not.
std::string first_difference(const std::vector<std::uint32_t>& seen,
                             const std::vector<std::uint32_t>& drawn, int width) {
    if (seen.size() != drawn.size()) return "pictures of other sizes";
    for (std::size_t at = 0; at < seen.size(); ++at)
        if (seen[at] != drawn[at])
            return "at (" + std::to_string(at % width) + ", " + std::to_string(at / width) +
                   ") of " + std::to_string(width) + " x " + std::to_string(seen.size() / width) +
                   ": " + std::to_string(seen[at]) + " where the renderer drew " +
                   std::to_string(drawn[at]);
    return "";
}

// How the window's surface differs from what the renderer drew of the screen; empty when it
// does not.
std::string difference(bool paused) {
    const SDL_Surface* shown = SDL_GetWindowSurface(the_window());
    if (!shown) return std::string("no surface: ") + SDL_GetError();
    return first_difference(colours_of(*shown), as_the_renderer_drew(*shown, paused), shown->w);
}

// How the window as the X server shows it differs from what the renderer drew of the screen,
// read back from the server until it does not, for some seconds at most.
std::string difference_on_the_server(const TempDir& dir) {
    const SDL_Surface* shown = SDL_GetWindowSurface(the_window());
    if (!shown) return std::string("no surface: ") + SDL_GetError();
    const std::vector<std::uint32_t> drawn = as_the_renderer_drew(*shown, false);
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(the_window(), &left, &top);
    std::string differs;
    for (int tries = 0; tries < 25; ++tries) {
        const RunResult shot = run_in(dir, "xwd -root -silent");
        if (shot.status != 0) return "xwd failed: " + shot.err;
        const Picture root = from_xwd(shot.out);
        if (left < 0 || top < 0 || left + shown->w > root.width || top + shown->h > root.height)
            return "the window lies outside the screen";
        std::vector<std::uint32_t> seen;
        for (int y = 0; y < shown->h; ++y)
            for (int x = 0; x < shown->w; ++x) seen.push_back(root.at(left + x, top + y));
        differs = first_difference(seen, drawn, shown->w);
        if (differs.empty()) return "";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return differs;
}

// Every colour on every row, written straight into the frame buffer since pixel by pixel the
// game's drawing would take minutes of emulated time; then some rows and pixels drawn over after
// it was shown, so that what the window shows last is made of the frames' changed rows.
void draw_and_change() {
    set_screen_mode();
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; x += 1 + y % 3)
            screen_detail::pixel(x, y) = std::uint8_t((x / 3 + y) % 16);
    screen_detail::mark_rows(0, screen_height - 1);
    keys_read(100 * ms);
    fill_box(10, 100, 600, 130, 12);
    set_pixel(639, 479, 14);
    set_pixel(0, 0, 9);
    draw_line(0, 300, 639, 320, 10);
    keys_read(100 * ms);
}

// How what the window shows differs from what the renderer drew; empty when it does not.
using Difference = std::function<std::string()>;

struct PictureCase {
    const char* what;
    int scale;
    // What the window goes through after it was drawn, looking at it on the way.
    std::function<void(const Difference&)> then;
};

bool covers_the_display() {
    int width = 0;
    int height = 0;
    SDL_Rect display;
    SDL_GetWindowSize(the_window(), &width, &height);
    return SDL_GetDisplayBounds(0, &display) == 0 && width == display.w && height == display.h;
}

const PictureCase picture_cases[] = {
    {"at scale 1", 1, nullptr},
    {"at scale 2", 2, nullptr},
    {"at scale 3", 3, nullptr},
    {"resized to no whole scale", 2,
     [](const Difference&) {
         SDL_SetWindowSize(the_window(), 1001, 777);
         keys_read(100 * ms);
     }},
    {"on the whole screen and back", 1,
     [](const Difference& differs) {
         push_key_down(SDLK_F11);
         keys_read(100 * ms);
         ASSERT_TRUE(covers_the_display());
         EXPECT_EQ(differs(), "") << "on the whole screen";
         push_key_down(SDLK_F11);
         keys_read(100 * ms);
     }},
    {"drawn on after a resize to another scale", 1,
     [](const Difference&) {
         SDL_SetWindowSize(the_window(), 1300, 1000);
         keys_read(100 * ms);
         fill_box(300, 200, 340, 260, 11);
         keys_read(100 * ms);
     }},
};

TEST(WindowPicture, IsWhatTheSoftwareRendererDrewAtEveryScaleSizeAndMode) {
    for (const PictureCase& c : picture_cases) {
        SCOPED_TRACE(c.what);
        WindowOptions options;
        options.scale = c.scale;
        options.renderer = RendererChoice::software;
        std::unique_ptr<Backend> backend = open_test_window(std::move(options));
        ASSERT_NE(backend, nullptr);
        const Difference differs = [] { return difference(false); };
        draw_and_change();
        if (c.then) c.then(differs);
        EXPECT_EQ(differs(), "");
        finish_window(backend);
    }
}

// What reached the X server is the whole picture, though only the rows that changed were sent.
TEST(WindowPicture, OnAnXServerIsWhatTheSoftwareRendererDrew) {
    for (const char* tool : {"Xvfb", "xwd"})
        ASSERT_TRUE(on_path(tool)) << tool << " is missing: scripts/setup.sh installs it";
    // Room for the window at scale 3; its white root window shows where the window is not. The
    // server is kept from resetting as each case's window leaves it, which would fail the next
    // one's connection made meanwhile.
    const XvfbDisplay x_server("2048x1536x24", {"-wr", "-noreset"});
    ASSERT_FALSE(x_server.display().empty()) << "Xvfb did not start";
    const TempDir dir;
    ScopedEnvironment environment;
    environment.set("DISPLAY", x_server.display());
    for (const PictureCase& c : picture_cases) {
        SCOPED_TRACE(c.what);
        WindowOptions options;
        options.scale = c.scale;
        options.renderer = RendererChoice::software;
        // The X server may move the focus, and a window that paused would stand still.
        options.pause_when_inactive = false;
        std::unique_ptr<Backend> backend = open_test_window(std::move(options), "x11");
        ASSERT_NE(backend, nullptr);
        const Difference differs = [&] { return difference_on_the_server(dir); };
        draw_and_change();
        if (c.then) c.then(differs);
        EXPECT_EQ(differs(), "");
        finish_window(backend);
    }
}

TEST(WindowPicture, PausedIsWhatTheRendererDrewUnderTheNoticeAndAfterItTheScreenAgain) {
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        FrameLog frames;
        WindowOptions options;
        options.scale = scale;
        options.renderer = RendererChoice::software;
        options.frame_log = &frames;
        std::unique_ptr<Backend> backend = open_test_window(std::move(options));
        ASSERT_NE(backend, nullptr);
        draw_and_change();
        std::string paused = "never paused";
        frames.presented = [&] {
            if (frames.paused_presents == 0 || paused != "never paused") return;
            paused = difference(true);
            push_key_down(SDLK_z);
        };
        push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
        keys_read(100 * ms);
        EXPECT_EQ(paused, "");
        EXPECT_EQ(difference(false), "") << "after the pause";
        finish_window(backend);
    }
}

} // namespace
