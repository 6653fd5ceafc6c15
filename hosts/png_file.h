#pragma once

#include "hosts/png_encoder.h"

#include <cstdint>
#include <string>

// A picture of colour numbers 0 to 15 (width x height bytes, row by row) as an indexed PNG of
// four bits a pixel with the current palette, made in `png`. On failure gives false and says why
// in `error`.
bool encode_indexed_png(int width, int height, const std::uint8_t* pixels, PngPacking packing,
                        std::string& png, std::string& error);
// The same picture written to a file.
bool write_indexed_png(const std::string& path, int width, int height, const std::uint8_t* pixels,
                       PngPacking packing, std::string& error);
// The screen as seen through the palette, made in `png` or written to a file, quickly.
bool encode_screen_png(std::string& png, std::string& error);
bool write_screen_png(const std::string& path, std::string& error);
