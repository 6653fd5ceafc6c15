// Build-time tool: draws the game's icon, a small field in the game's own colours, with the
// game's screen operations, and writes it scaled up to each size asked for.
// Usage: make_icon DIR SIZE...   writes DIR/SIZExSIZE/tundo.png; each SIZE a multiple of 32
#include "field/field.h"
#include "platform/png_file.h"
#include "platform/screen.h"
#include "platform/screen_state.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int icon_size = 32;

// A field of 32 x 32 pixels in the top left corner of the screen: the border with the window in
// its top edge, red boxes, and the snake's path from the bottom lane, bouncing off four boxes up
// into the window.
void draw_icon_field() {
    set_screen_mode();
    light_red(true);
    set_palette(window_colour, 63, 63, 63);
    draw_box(0, 0, icon_size - 1, icon_size - 1, border_colour);
    draw_line(11, 0, 21, 0, window_colour);
    fill_box(5, 17, 7, 19, red_colour);
    fill_box(25, 19, 27, 21, red_colour);
    fill_box(23, 6, 25, 8, red_colour);
    fill_box(13, 8, 15, 10, red_colour);
    fill_box(10, 24, 13, 27, red_colour);
    fill_box(19, 13, 21, 15, red_colour);
    fill_box(4, 5, 6, 7, red_colour);
    fill_box(26, 26, 28, 28, red_colour);
    draw_line(6, 30, 6, 20, snake_colour);
    draw_line(6, 20, 24, 20, snake_colour);
    draw_line(24, 20, 24, 9, snake_colour);
    draw_line(24, 9, 16, 9, snake_colour);
    draw_line(16, 9, 16, 0, snake_colour);
}

// The icon field scaled by a whole number, each pixel a square of its colour.
bool write_icon(const std::string& path, int size, std::string& error) {
    const int scale = size / icon_size;
    const std::uint8_t* screen = frame_pixels();
    std::vector<std::uint8_t> pixels(std::size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels[std::size_t(y) * size + x] = screen[(y / scale) * screen_width + x / scale];
    return write_indexed_png(path, size, size, pixels.data(), error);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icon DIR SIZE...\n");
        return 2;
    }
    draw_icon_field();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < icon_size || size % icon_size != 0) {
            std::fprintf(stderr, "make_icon: size %s is not a multiple of %d\n", argv[i],
                         icon_size);
            return 2;
        }
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / name;
        const std::string path = (dir / "tundo.png").string();
        std::error_code made;
        std::filesystem::create_directories(dir, made);
        std::string error = made.message();
        if (made || !write_icon(path, size, error)) {
            std::fprintf(stderr, "make_icon: cannot write %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
