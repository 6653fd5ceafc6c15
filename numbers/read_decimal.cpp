#include "numbers/decimal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The digits of the text, its point and exponent taken into the decimal's exponent; nothing when
// the text is not all one number. An exponent beyond any double's is held at a bound, so the
// sums cannot overflow.
std::optional<Decimal> decimal_of_text(std::string_view text) {
    constexpr int exponent_bound = 100000;
    std::size_t at = 0;
    Decimal number;
    bool any_digit = false;
    for (bool after_point = false; at < text.size(); ++at) {
        if (text[at] == '.' && !after_point) {
            after_point = true;
        } else if (is_digit(text[at])) {
            any_digit = true;
            if (!number.digits.empty() || text[at] != '0') number.digits += text[at];
            if (after_point) --number.exponent;
        } else {
            break;
        }
    }
    if (!any_digit) return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool negative = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        if (at == text.size()) return std::nullopt;
        int power = 0;
        for (; at < text.size() && is_digit(text[at]); ++at)
            power = std::min(exponent_bound, power * 10 + (text[at] - '0'));
        number.exponent += negative ? -power : power;
    }
    if (at != text.size()) return std::nullopt;
    if (number.digits.empty()) return Decimal{};
    drop_trailing_zeros(number);
    return number;
}

// A first guess within a few units in the last place: the leading digits times the power of ten,
// by steps of 10^22, the largest power of ten that is exact in a double.
double near_value(const Decimal& number) {
    constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int largest = 22;
    constexpr int head_digits = 19;
    const int used = std::min(head_digits, int(number.digits.size()));
    std::uint64_t head = 0;
    for (int n = 0; n < used; ++n) head = head * 10 + std::uint64_t(number.digits[n] - '0');
    // Beyond these powers even 19 digits read as zero or as infinity.
    int power = std::clamp(number.exponent + int(number.digits.size()) - used, -400, 400);
    double value = double(head);
    for (; power > largest; power -= largest) value *= powers[largest];
    for (; power < -largest; power += largest) value /= powers[largest];
    return power >= 0 ? value * powers[power] : value / powers[-power];
}

} // namespace

std::optional<double> read_decimal(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::optional<Decimal> number = decimal_of_text(text.substr(negative));
    if (!number) return std::nullopt;
    double value = 0;
    if (!number->digits.empty()) {
        // The guess is corrected one step at a time against the exact ranges that read as each
        // double, as the nearest double is the one whose range holds the number.
        constexpr double lowest = std::numeric_limits<double>::denorm_min();
        constexpr double highest = std::numeric_limits<double>::max();
        value = std::clamp(near_value(*number), lowest, highest);
        for (int side; (side = side_of(*number, reading_range(binary_parts(value)))) != 0;) {
            if (side < 0 && value == lowest) return std::nullopt;
            if (side > 0 && value == highest) return std::nullopt;
            value = std::nextafter(value, side < 0 ? 0.0 : highest);
        }
    }
    return negative ? -value : value;
}
