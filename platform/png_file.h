#pragma once

#include <string>

// Writes the screen as seen through the palette to a PNG file. On failure gives false and
// says why in `error`.
bool write_screen_png(const std::string& path, std::string& error);
