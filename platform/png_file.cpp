#include "platform/png_file.h"

#include "platform/screen.h"
#include "platform/screen_state.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <png.h>

namespace {

// libpng reports errors by longjmp; this function holds no C++ objects across it.
bool write_indexed(std::FILE* file, int width, int height, const std::uint8_t* pixels,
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
        failure = "cannot write the image";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    const auto& palette = current_palette();
    for (int i = 0; i < 16; ++i)
        colours[i] = {channel8(palette[i].red), channel8(palette[i].green),
                      channel8(palette[i].blue)};
    png_set_PLTE(png, info, colours, 16);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels + std::ptrdiff_t{y} * width));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool write_indexed_png(const std::string& path, int width, int height, const std::uint8_t* pixels,
                       std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    const char* failure = nullptr;
    bool written = write_indexed(file, width, height, pixels, failure);
    if (std::fflush(file) != 0 && written) {
        written = false;
        failure = std::strerror(errno);
    }
    if (std::fclose(file) != 0 && written) {
        written = false;
        failure = std::strerror(errno);
    }
    if (!written) error = failure;
    return written;
}

bool write_screen_png(const std::string& path, std::string& error) {
    return write_indexed_png(path, screen_width, screen_height, frame_pixels(), error);
}
