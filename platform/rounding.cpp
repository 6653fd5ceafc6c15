#include "platform/rounding.h"

#include <cmath>

int round_half_even(double value) {
    constexpr double limit = 1 << 30;
    if (!(value > -limit)) return -(1 << 30); // NaN lands here too
    if (value > limit) return 1 << 30;
    // The default rounding mode, which the program never changes, rounds halves to even.
    return static_cast<int>(std::nearbyint(value));
}
