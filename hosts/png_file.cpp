/*
 * Makes PNG files from pictures of one byte a pixel. Each way in ends at encode_indexed_png, which
 * packs the pixels, reads the palette as it is at that moment and hands both to the encoder
 * module. The file is built whole in memory first, so a picture that cannot be encoded never
 * touches the disk.
 */
#include "hosts/png_file.h"

#include "hosts/modules.h"
#include "hosts/png_encoder.h"
#include "machine/screen.h"
#include "machine/screen_state.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Two colour numbers a byte, the left one in the high half, as a PNG of four bits a pixel holds
// them; a row of odd width ends in an unused half.
std::vector<std::uint8_t> packed(int width, int height, const std::uint8_t* pixels) {
    // Rounded up, so that a row of 5 pixels takes 3 bytes.
    const std::size_t row_bytes = (std::size_t(width) + 1) / 2;
    std::vector<std::uint8_t> rows(row_bytes * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = pixels + std::ptrdiff_t{y} * width;
        std::uint8_t* to = rows.data() + row_bytes * std::size_t(y);
        // Stops short of the last pixel of an odd row, which is stored below. Masking with 15
        // keeps a pixel out of its neighbour's half: colours 3 and 12 make 0x3C.
        for (int x = 0; x + 1 < width; x += 2)
            to[x / 2] = std::uint8_t((from[x] & 15) << 4 | (from[x + 1] & 15));
        if (width % 2) to[row_bytes - 1] = std::uint8_t((from[width - 1] & 15) << 4);
    }
    return rows;
}

// The module's encoder, opened at the first picture; null with the reason when it cannot be.
EncodePng* png_encoder(std::string& error) {
    static EncodePng* encoder = nullptr;
    // A failed opening leaves the pointer null, so the next picture tries again.
    if (!encoder) encoder = module_function<EncodePng>(png_module, png_entry, error);
    return encoder;
}

} // namespace

bool encode_indexed_png(int width, int height, const std::uint8_t* pixels, PngPacking packing,
                        std::string& png, std::string& error) {
    // Cleared before the module is opened, so that a failure there leaves no earlier picture in
    // `png`.
    png.clear();
    EncodePng* const encode = png_encoder(error);
    if (!encode) return false;
    const std::vector<std::uint8_t> rows = packed(width, height, pixels);
    std::uint8_t palette[16 * 3];
    for (int i = 0; i < 16; ++i) {
        const Rgb6 colour = current_palette()[i];
        palette[3 * i] = channel8(colour.red);
        palette[3 * i + 1] = channel8(colour.green);
        palette[3 * i + 2] = channel8(colour.blue);
    }
    const char* failure = nullptr;
    if (encode(width, height, rows.data(), palette, packing, png, failure)) return true;
    // The encoder must set `failure` whenever it gives false, as a null pointer cannot be copied
    // into the string.
    error = failure;
    return false;
}

bool write_indexed_png(const std::string& path, int width, int height, const std::uint8_t* pixels,
                       PngPacking packing, std::string& error) {
    std::string png;
    if (!encode_indexed_png(width, height, pixels, packing, png, error)) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // The call stands before `written` so that it runs even after a failed write; the same order
    // below makes sure the file is closed.
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written) error = std::strerror(errno);
    return written;
}

bool encode_screen_png(std::string& png, std::string& error) {
    return encode_indexed_png(screen_width, screen_height, frame_pixels(), PngPacking::quick, png,
                              error);
}

bool write_screen_png(const std::string& path, std::string& error) {
    return write_indexed_png(path, screen_width, screen_height, frame_pixels(), PngPacking::quick,
                             error);
}
