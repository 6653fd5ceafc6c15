// The bits of a binary floating-point value, copied rather than cast: every library has memcpy,
// where std::bit_cast is missing from older ones.
#pragma once

#include <cstdint>
#include <cstring>

inline std::uint32_t bits_of(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline std::uint64_t bits_of(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
