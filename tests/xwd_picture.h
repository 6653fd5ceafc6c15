// A picture of an X server's screen as xwd writes it, read back, for the tests that look at what
// a real X11 window shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xRRGGBB, row by row
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

inline std::uint32_t big_endian(const std::string& data, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | std::uint8_t(data[at + i]);
    return value;
}

// What xwd wrote of the root window: its header's fields in big-endian order, a colour map, then
// the pixels, row by row, each of three or four bytes in the server's byte order.
inline Picture from_xwd(const std::string& data) {
    Picture picture;
    if (data.size() < 100) return picture;
    const std::uint32_t header_size = big_endian(data, 0);
    const int width = int(big_endian(data, 16));
    const int height = int(big_endian(data, 20));
    const bool lsb_first = big_endian(data, 28) == 0;
    const std::size_t bytes = big_endian(data, 44) / 8;
    const std::size_t line = big_endian(data, 48);
    const std::size_t colours = big_endian(data, 76);
    const std::size_t start = header_size + colours * 12;
    if ((bytes != 3 && bytes != 4) || line < width * bytes || data.size() < start + line * height)
        return picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto* p =
                reinterpret_cast<const std::uint8_t*>(data.data()) + start + line * y + x * bytes;
            std::uint32_t pixel = 0;
            for (std::size_t i = 0; i < bytes; ++i)
                pixel |= std::uint32_t(p[i]) << 8 * (lsb_first ? i : bytes - 1 - i);
            picture.pixels.push_back(pixel & 0xffffff);
        }
    return picture;
}
