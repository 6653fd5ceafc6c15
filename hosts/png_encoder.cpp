// Built alone as the module tundo-png.so, the one part of the program that links libpng.
#include "hosts/png_encoder.h"

#include <new>
#include <png.h>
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

// libpng reports errors by longjmp; this function holds no C++ objects across it.
bool encode_indexed(Output& output, int width, int height, const std::uint8_t* rows,
                    const std::uint8_t* palette, PngPacking packing, const char*& failure) {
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
    if (packing == PngPacking::quick) {
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, Z_RLE);
    } else {
        png_set_compression_level(png, 9);
    }
    // Four bits reach only the palette's 16 colours, so libpng's check of every pixel, which
    // costs as much as compressing it, has nothing to find.
    png_set_check_for_invalid_index(png, 0);
    png_color colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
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

extern "C" EncodePng tundo_encode_png;

bool tundo_encode_png(int width, int height, const std::uint8_t* rows, const std::uint8_t* palette,
                      PngPacking packing, std::string& png, const char*& failure) {
    png.clear();
    Output output{&png};
    return encode_indexed(output, width, height, rows, palette, packing, failure);
}
