// The PNG writer's module (platform/modules.h): libpng, opened only where a picture is made.
#pragma once

#include <cstdint>
#include <string>

// Makes in `png` the PNG file of a `width` x `height` picture of four bits a pixel, `rows` packed
// two pixels a byte, the left one in the high half, each row whole bytes; `palette` is its 16
// colours, red, green and blue bytes. On failure gives false and says why in `failure`.
using EncodePng = bool(int width, int height, const std::uint8_t* rows, const std::uint8_t* palette,
                       std::string& png, const char*& failure);

inline constexpr const char* png_module = "tundo-png.so";
inline constexpr const char* png_entry = "tundo_encode_png";
