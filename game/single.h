// The number rules of the game: every value is stored as a single-precision float, while each
// expression on them is evaluated in double and narrowed only when its result is stored.
#pragma once

#include "numbers/rounding.h"

// A stored number. Reading it gives a double, so any arithmetic on it runs in double; storing
// a double narrows it to single precision. floor and comparisons thus see the unnarrowed value.
struct Single {
    float value = 0;

    constexpr Single() = default;
    constexpr Single(double v) : value(static_cast<float>(v)) {}
    constexpr operator double() const { return value; }

    Single& operator+=(double v) { return *this = value + v; }
    Single& operator-=(double v) { return *this = value - v; }
};

// A number used as an index (player, tail slot, column): the nearest whole number, halves to even.
inline int index_of(double v) {
    return round_half_even(v);
}
