// What the fuzz targets share: a check that stops the run with a message libFuzzer reports, the
// sameness of numbers that the data files keep, and the number of a text's last line.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

inline void fuzz_check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// The files keep a number in single precision and write it with seven significant digits, so a
// value read back may differ in its last digit (1E+28 is read as the single just below it, which
// is written 9.999999E+27), and a value too small for a single comes back as 0.
inline bool same_as_kept(double a, double b) {
    constexpr double seven_digits = 1e-6;
    constexpr double below_singles = 1e-37;
    return std::fabs(a - b) <= seven_digits * std::max(std::fabs(a), std::fabs(b)) + below_singles;
}

// The number of the text's last line, counting one that has no line end.
inline int last_line_number(const std::string& text) {
    const auto line_ends = std::count(text.begin(), text.end(), '\n');
    return int(line_ends) + (text.empty() || text.back() == '\n' ? 0 : 1);
}
