#pragma once

#include <cstdint>
#include <string>

// Writes a picture of colour numbers (width x height bytes, row by row) as an indexed PNG with
// the current palette. On failure gives false and says why in `error`.
bool write_indexed_png(const std::string& path, int width, int height, const std::uint8_t* pixels,
                       std::string& error);
// Writes the screen as seen through the palette to a PNG file.
bool write_screen_png(const std::string& path, std::string& error);
