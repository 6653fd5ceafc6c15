// The PNG writer, read back by libpng: an indexed image whose every pixel is the colour number
// it was given and whose palette is the one in force, at the screen's size and at odd ones.
#include "hosts/png_file.h"
#include "machine/screen.h"
#include "machine/screen_state.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <vector>

namespace {

// Images are encoded by the game's PNG writer, decoded again by libpng and compared with the
// pixels and palette they came from. decode prepares the storage and the expected size, and
// decode_into runs libpng over it, fetching bytes through read_bytes and a Source. The fixture
// sets a palette of its own first, because the writer is given no palette and the comparison uses
// the one in force.
struct Decoded {
    bool read = false;
    int colour_type = -1;
    // Width and height are set by the caller as the size expected, and the decoder refuses an
    // image of another size.
    int width = 0;
    int height = 0;
    std::vector<png_color> palette;
    std::vector<std::uint8_t> pixels; // one colour number a byte, row by row
};

// A reading position in a string it does not own; the string must outlive it, and at never passes
// its end.
struct Source {
    const std::string* png;
    std::size_t at = 0;
};

// libpng expects exactly size bytes from this callback. When fewer are left, png_error does not
// return but jumps back to the setjmp in decode_into.
void read_bytes(png_structp png, png_bytep data, png_size_t size) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->png->size() - source->at < size) png_error(png, "the image ends early");
    std::memcpy(data, source->png->data() + source->at, size);
    source->at += size;
}

// libpng leaves by longjmp, so the rows are read into storage made before it is set up.
bool decode_into(Source& source, Decoded& image, std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 when it is set up and another value when an error jumps back, so this branch
    // is the one exit for every libpng failure. Neither png nor info is assigned between the two,
    // so both still hold what must be freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, read_bytes);
    png_read_info(png, info);
    image.colour_type = png_get_color_type(png, info);
    // This must come before the rows are read: they have room for the expected size only, and a
    // larger image would be written past their end.
    if (int(png_get_image_width(png, info)) != image.width ||
        int(png_get_image_height(png, info)) != image.height)
        png_error(png, "not the size written");
    // Pixels packed several to a byte are spread to one byte each, as the rows expect. It has to
    // be asked for before png_read_update_info, which puts it into effect.
    png_set_packing(png);
    png_read_update_info(png, info);
    png_colorp palette = nullptr;
    int colours = 0;
    png_get_PLTE(png, info, &palette, &colours);
    // The palette belongs to info, so it is copied before info is destroyed. Without a palette the
    // count stays 0 and the size test in expect_palette_in_force fails.
    image.palette.assign(palette, palette + colours);
    png_read_image(png, rows.data());
    // Reading on to the end lets libpng find errors after the last pixel too.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

Decoded decode(const std::string& png, int width, int height) {
    Decoded image;
    image.width = width;
    image.height = height;
    image.pixels.resize(std::size_t(width) * height);
    std::vector<png_bytep> rows(height);
    // The row pointers lead into image.pixels, which must therefore have its final size by now.
    for (int y = 0; y < height; ++y) rows[y] = image.pixels.data() + std::size_t(y) * width;
    Source source{&png};
    image.read = decode_into(source, image, rows);
    return image;
}

// Runs of every length and single pixels, in all 16 colours.
std::vector<std::uint8_t> picture(int width, int height) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * height);
    // Row y has runs of 1 + y % 7 pixels and starts at colour y % 16. In row 2, x 0 to 2 have
    // colour 2 and x 3 to 5 colour 3.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[std::size_t(y) * width + x] = std::uint8_t((x / (1 + y % 7) + y) % 16);
    return pixels;
}

void expect_palette_in_force(const Decoded& image) {
    // A failed ASSERT leaves only this function, and the calling test goes on.
    ASSERT_EQ(image.palette.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        const Rgb6 colour = current_palette()[i];
        EXPECT_EQ(image.palette[i].red, channel8(colour.red)) << i;
        EXPECT_EQ(image.palette[i].green, channel8(colour.green)) << i;
        EXPECT_EQ(image.palette[i].blue, channel8(colour.blue)) << i;
    }
}

class PngFile : public testing::TestWithParam<std::pair<int, int>> {
  protected:
    void SetUp() override {
        set_screen_mode();
        // Each channel follows its own formula within 0 to 63, so swapped channels or entries show
        // up. Colour 5 gets red 20, green 48 and blue 65 % 64 = 1.
        for (int i = 0; i < 16; ++i) set_palette(i, i * 4, 63 - i * 3, i * 13 % 64);
    }
};

TEST_P(PngFile, DecodesToThePixelsAndThePaletteGiven) {
    const auto [width, height] = GetParam();
    const std::vector<std::uint8_t> pixels = picture(width, height);
    for (const PngPacking packing : {PngPacking::quick, PngPacking::smallest}) {
        std::string png, error;
        ASSERT_TRUE(encode_indexed_png(width, height, pixels.data(), packing, png, error)) << error;
        const Decoded image = decode(png, width, height);
        ASSERT_TRUE(image.read);
        EXPECT_EQ(image.colour_type, PNG_COLOR_TYPE_PALETTE);
        expect_palette_in_force(image);
        EXPECT_TRUE(image.pixels == pixels) << "packed " << static_cast<int>(packing);
    }
}

// At 33 pixels a row does not come out even in bytes if pixels are packed below eight bits; 1 by 1
// is the smallest image.
INSTANTIATE_TEST_SUITE_P(Sizes, PngFile,
                         testing::Values(std::pair{screen_width, screen_height}, std::pair{33, 5},
                                         std::pair{1, 1}, std::pair{256, 256}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             // Test names may not hold signs such as a comma, hence names like
                             // 33x5.
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

// It uses the fixture for its palette alone and has no parameter, so GetParam must not be called
// here.
TEST_F(PngFile, TheScreenDecodesToTheFrameBuffer) {
    // Only every third row is drawn, with gaps that vary by row. Row 3 steps by 4, giving x 0
    // colour 1 and x 4 colour 5.
    for (int y = 0; y < screen_height; y += 3)
        for (int x = 0; x < screen_width; x += 1 + y % 5) set_pixel(x, y, (x + y / 3) % 16);
    std::string png, error;
    ASSERT_TRUE(encode_screen_png(png, error)) << error;
    const Decoded image = decode(png, screen_width, screen_height);
    ASSERT_TRUE(image.read);
    expect_palette_in_force(image);
    EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), frame_pixels()));
}

} // namespace
