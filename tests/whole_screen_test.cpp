// The whole screen on an X server with no window manager, as a kiosk runs one: the real game in
// a real X11 window under an Xvfb of its own, F11 pressed through the server, and the server's
// own pixels read back.
#include "child_process.h"
#include "environment.h"
#include "run_helpers.h"
#include "xvfb.h"
#include "xwd_picture.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <png.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int screen_width = 1920;
constexpr int screen_height = 1080;
// The game's 640 x 480 at the largest whole-number scale that fits, 2, centred: where the window
// opens and where the whole screen shows it.
constexpr int scale = 2;
constexpr int picture_x = (screen_width - 640 * scale) / 2;
constexpr int picture_y = (screen_height - 480 * scale) / 2;
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t white = 0xffffff; // the root window's, which a window leaves showing

// The screen as the game's shot wrote it, through the palette.
Picture from_png(const std::string& path) {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        picture.width = int(image.width);
        picture.height = int(image.height);
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
            picture.pixels.push_back(std::uint32_t(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    }
    png_image_free(&image);
    return picture;
}

// How the root window differs from the screen shown at `scale` at the picture's place, with
// `around` everywhere else; empty when it does not.
std::string difference(const Picture& root, const Picture& screen, std::uint32_t around) {
    if (root.width != screen_width || root.height != screen_height) return "no root window read";
    long wrong_inside = 0;
    long wrong_around = 0;
    int left = screen_width, top = screen_height, right = -1, bottom = -1; // what is not `around`
    for (int y = 0; y < root.height; ++y)
        for (int x = 0; x < root.width; ++x) {
            const std::uint32_t seen = root.at(x, y);
            if (seen != around) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
            const int sx = (x - picture_x) / scale;
            const int sy = (y - picture_y) / scale;
            const bool inside = x >= picture_x && y >= picture_y && sx < 640 && sy < 480;
            if (inside && seen != screen.at(sx, sy)) ++wrong_inside;
            if (!inside && seen != around) ++wrong_around;
        }
    if (wrong_inside == 0 && wrong_around == 0) return "";
    std::ostringstream told;
    told << wrong_inside << " pixels of the picture wrong, " << wrong_around
         << " around it; all but the background spans (" << left << ", " << top << ") to (" << right
         << ", " << bottom << ")";
    return told.str();
}

// Reads the root window back until it shows the screen so, for some seconds at most, as the
// switch takes the server and the game a few frames; how it last differed, or empty.
std::string wait_for(const TempDir& dir, const Picture& screen, std::uint32_t around) {
    std::string differs;
    for (int tries = 0; tries < 50; ++tries) {
        const RunResult shot = run_in(dir, "xwd -root -silent");
        if (shot.status != 0) return "xwd failed: " + shot.err;
        differs = difference(from_xwd(shot.out), screen, around);
        if (differs.empty()) return "";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return differs;
}

// SDL's whole screen asks the window manager for it; with none there, the window stayed where it
// was while SDL drew as though it filled the screen, the picture shifted by (320, 60) and cut
// off, and so it stayed after F11 again.
TEST(WholeScreen, WithoutAWindowManagerF11ShowsThePictureWholeAndCentredAndF11GivesTheWindowBack) {
    for (const char* tool : {"Xvfb", "xwd", "xdotool"})
        ASSERT_TRUE(on_path(tool)) << tool << " is missing: scripts/setup.sh installs it";
    const XvfbDisplay x_server("1920x1080x24", {"-wr"});
    ASSERT_FALSE(x_server.display().empty()) << "Xvfb did not start";
    TempDir dir;
    ScopedEnvironment environment;
    environment.set("DISPLAY", x_server.display());
    for (const auto& [name, folder] : own_homes) environment.set(name, dir / folder);
    for (const char* name : {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "XDG_PICTURES_DIR"})
        environment.set(name, std::nullopt);
    write_file(dir / "game.txt", "wait 1\nshot title\nwait 3600\n");
    ChildProcess game({TUNDO_EXE, "--replay", "game.txt", "--out", ".", "--no-pause-when-inactive",
                       "--data-dir", "data"},
                      dir.path.string());
    ASSERT_TRUE(game.started());
    ASSERT_NE(game.read_until("title\n").find("title\n"), std::string::npos) << "no title shot";
    const Picture title = from_png(dir / "title.png");
    ASSERT_EQ(title.width, 640);

    EXPECT_EQ(wait_for(dir, title, white), "") << "the window, before F11";
    ASSERT_EQ(run_in(dir, "xdotool key F11").status, 0);
    EXPECT_EQ(wait_for(dir, title, black), "") << "the whole screen";
    ASSERT_EQ(run_in(dir, "xdotool key F11").status, 0);
    EXPECT_EQ(wait_for(dir, title, white), "") << "the window again";
}

} // namespace
