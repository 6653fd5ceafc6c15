#pragma once

// The nearest whole number, a half going to the even neighbour (10.5 -> 10, 11.5 -> 12).
// Values beyond +-2^30 are clamped there first, so any input gives a usable int.
inline int round_half_even(double value) {
    constexpr double limit = 1 << 30;
    if (!(value > -limit)) return -(1 << 30); // NaN lands here too
    if (value > limit) return 1 << 30;
    // Adding 1.5 * 2^52 leaves no bits for a fraction, so the sum is rounded in the default
    // mode, halves to even; this is several times cheaper than nearbyint on a pixel's path.
    constexpr double shift = 6755399441055744.0;
    return static_cast<int>((value + shift) - shift);
}
