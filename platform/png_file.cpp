#include "platform/png_file.h"

#include "platform/screen.h"
#include "platform/screen_state.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <png.h>
#include <vector>
#include <zlib.h>

namespace {

struct Output {
    std::string* png;
    bool out_of_memory = false;
};

void append_bytes(png_structp png, png_bytep data, png_size_t size) {
    auto* output = static_cast<Output*>(png_get_io_ptr(png));
    try {
        output->png->append(reinterpret_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
        output->out_of_memory = true;
    }
    // libpng leaves by longjmp, which must not cross the handler above.
    if (output->out_of_memory) png_error(png, "out of memory");
}

void flush_nothing(png_structp) {}

// Two colour numbers a byte, the left one in the high half, as a PNG of four bits a pixel holds
// them; a row of odd width ends in an unused half.
std::vector<std::uint8_t> packed(int width, int height, const std::uint8_t* pixels) {
    const std::size_t row_bytes = (std::size_t(width) + 1) / 2;
    std::vector<std::uint8_t> rows(row_bytes * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = pixels + std::ptrdiff_t{y} * width;
        std::uint8_t* to = rows.data() + row_bytes * std::size_t(y);
        for (int x = 0; x + 1 < width; x += 2)
            to[x / 2] = std::uint8_t((from[x] & 15) << 4 | (from[x + 1] & 15));
        if (width % 2) to[row_bytes - 1] = std::uint8_t((from[width - 1] & 15) << 4);
    }
    return rows;
}

// libpng reports errors by longjmp; this function holds no C++ objects across it.
bool encode_indexed(Output& output, int width, int height, const std::uint8_t* rows,
                    const char*& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        failure = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        failure = output.out_of_memory ? "out of memory" : "cannot make the image";
        return false;
    }
    png_set_write_fn(png, &output, append_bytes, flush_nothing);
    png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A screen is mostly runs of one colour along its rows: run-length matches on unfiltered
    // rows find them at a fraction of the default's cost, in files about twice its size.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    // Four bits reach only the palette's 16 colours, so libpng's check of every pixel, which
    // costs as much as compressing it, has nothing to find.
    png_set_check_for_invalid_index(png, 0);
    png_color colours[16];
    const auto& palette = current_palette();
    for (int i = 0; i < 16; ++i)
        colours[i] = {channel8(palette[i].red), channel8(palette[i].green),
                      channel8(palette[i].blue)};
    png_set_PLTE(png, info, colours, 16);
    png_write_info(png, info);
    const std::ptrdiff_t row_bytes = (std::ptrdiff_t{width} + 1) / 2;
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rows + y * row_bytes));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool encode_indexed_png(int width, int height, const std::uint8_t* pixels, std::string& png,
                        std::string& error) {
    png.clear();
    Output output{&png};
    const std::vector<std::uint8_t> rows = packed(width, height, pixels);
    const char* failure = nullptr;
    if (encode_indexed(output, width, height, rows.data(), failure)) return true;
    error = failure;
    return false;
}

bool write_indexed_png(const std::string& path, int width, int height, const std::uint8_t* pixels,
                       std::string& error) {
    std::string png;
    if (!encode_indexed_png(width, height, pixels, png, error)) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written) error = std::strerror(errno);
    return written;
}

bool encode_screen_png(std::string& png, std::string& error) {
    return encode_indexed_png(screen_width, screen_height, frame_pixels(), png, error);
}

bool write_screen_png(const std::string& path, std::string& error) {
    return write_indexed_png(path, screen_width, screen_height, frame_pixels(), error);
}
