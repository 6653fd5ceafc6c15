// Build-time tool: draws the game's icon, a small field in the game's own colours, with the
// game's screen operations, and writes it scaled up to each size asked for.
// Usage: make_icon DIR SIZE...   writes DIR/SIZExSIZE/tundo.png; each SIZE a multiple of 16.
// A SIZE given as SIZE-maskable writes DIR/SIZExSIZE/tundo-maskable.png instead: the field
// within the circle that a launcher's mask of any shape leaves whole, the rest black.
#include "field/field.h"
#include "hosts/png_file.h"
#include "machine/screen.h"
#include "machine/screen_state.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A square of the screen holding one drawing of the icon, `size` pixels wide from column `left`.
struct IconField {
    int size;
    int left;
};

// The full field, and a plainer one for 16 and 48 pixels, which the full one cannot make at a
// whole-number scale; the plain one's fewer and wider gaps also stay clear at 16 pixels.
constexpr IconField full_field = {32, 0};
constexpr IconField plain_field = {16, 40};
constexpr IconField icon_fields[] = {full_field, plain_field};

// Both fields: the border with the window in its top edge, red boxes, and the snake's path from
// the bottom lane, bouncing off boxes up into the window; four bounces in the full field, two in
// the plain one.
void draw_icon_fields() {
    set_screen_mode();
    light_red(true);
    set_palette(window_colour, 63, 63, 63);
    draw_box(0, 0, 31, 31, border_colour);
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

    const int x = plain_field.left;
    draw_box(x, 0, x + 15, 15, border_colour);
    draw_line(x + 5, 0, x + 10, 0, window_colour);
    fill_box(x + 2, 6, x + 4, 8, red_colour);
    fill_box(x + 9, 8, x + 11, 10, red_colour);
    fill_box(x + 11, 2, x + 13, 4, red_colour);
    draw_line(x + 3, 14, x + 3, 9, snake_colour);
    draw_line(x + 3, 9, x + 8, 9, snake_colour);
    draw_line(x + 8, 9, x + 8, 0, snake_colour);
}

// The first field whose size divides `size`, or none.
const IconField* field_for(int size) {
    for (const IconField& field : icon_fields)
        if (size >= field.size && size % field.size == 0) return &field;
    return nullptr;
}

// A launcher may cut a maskable icon to any shape that holds the centred circle of four fifths
// of its width; the largest square within that circle is this many thousandths of the width.
constexpr int maskable_square = 565;

// The field scaled by a whole number, each pixel a square of its colour, centred on black: the
// whole icon, or for a maskable one the largest square the mask leaves whole.
bool write_icon(const std::string& path, int size, const IconField& field, bool maskable,
                std::string& error) {
    const int room = maskable ? size * maskable_square / 1000 : size;
    const int scale = room / field.size;
    const int margin = (size - field.size * scale) / 2;
    const std::uint8_t* screen = frame_pixels();
    std::vector<std::uint8_t> pixels(std::size_t(size) * size, 0);
    for (int y = 0; y < field.size * scale; ++y)
        for (int x = 0; x < field.size * scale; ++x)
            pixels[std::size_t(y + margin) * size + x + margin] =
                screen[(y / scale) * screen_width + field.left + x / scale];
    return write_indexed_png(path, size, size, pixels.data(), PngPacking::smallest, error);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icon DIR SIZE...\n");
        return 2;
    }
    draw_icon_fields();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const bool maskable = std::strstr(argv[i], "-maskable") != nullptr;
        const IconField* field = maskable ? &full_field : field_for(size);
        if (!field || size % plain_field.size != 0) {
            std::fprintf(stderr, "make_icon: size %s is not a multiple of %d\n", argv[i],
                         plain_field.size);
            return 2;
        }
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / name;
        const std::string path = (dir / (maskable ? "tundo-maskable.png" : "tundo.png")).string();
        std::error_code made;
        std::filesystem::create_directories(dir, made);
        std::string error = made.message();
        if (made || !write_icon(path, size, *field, maskable, error)) {
            std::fprintf(stderr, "make_icon: cannot write %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
