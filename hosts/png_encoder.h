// The PNG writer's module (hosts/modules.h): libpng, opened only where a picture is made.
#pragma once

#include <cstdint>
#include <string>

// How hard the file is packed: a screenshot is made at once, an icon served and installed is made
// once and kept small.
enum class PngPacking { quick, smallest };

// Makes in `png` the PNG file of a `width` x `height` picture of four bits a pixel, `rows` packed
// two pixels a byte, the left one in the high half, each row whole bytes; `palette` is its 16
// colours, red, green and blue bytes. On failure gives false and says why in `failure`.
using EncodePng = bool(int width, int height, const std::uint8_t* rows, const std::uint8_t* palette,
                       PngPacking packing, std::string& png, const char*& failure);

inline constexpr const char* png_module = "tundo-png.so";
inline constexpr const char* png_entry = "tundo_encode_png";
