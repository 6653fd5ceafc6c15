#pragma once

// The nearest whole number, a half going to the even neighbour (10.5 -> 10, 11.5 -> 12).
// Values beyond +-2^30 are clamped there first, so any input gives a usable int.
int round_half_even(double value);
