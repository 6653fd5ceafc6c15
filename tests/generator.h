// The game's generator, kept apart from the machine's so that fields can be checked against it.
#pragma once

#include <cstdint>

struct Generator {
    std::uint32_t s;
    double next() {
        s = (s * 16598013u + 12820163u) & 0xFFFFFF;
        return s / 16777216.0;
    }
    // A whole number 0 .. n-1, as the game draws them.
    int below(int n) { return int(next() * n); }
};
