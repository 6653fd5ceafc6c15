#include "platform/screen.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int significant_digits = 7;

struct Decimal {
    std::string digits; // no leading or trailing zeros
    int exponent;       // the value is the digits read as an integer times 10^exponent
};

// The magnitude to seven significant digits, a dropped part from 5 up rounding up. The exact
// decimal value of the float is read first, so a true half always rounds up, where the usual
// conversions would round it to even.
Decimal seven_digits(float magnitude) {
    // 150 places hold every digit of any float exactly.
    char text[200];
    const auto written = std::to_chars(text, text + sizeof text, double(magnitude),
                                       std::chars_format::scientific, 150);
    const std::string_view exact(text, written.ptr);
    const std::size_t e = exact.find('e');
    std::string digits = std::string(1, exact[0]) + std::string(exact.substr(2, e - 2));
    int exponent = std::atoi(std::string(exact.substr(e + 1)).c_str());
    const bool round_up = digits[significant_digits] >= '5';
    digits.resize(significant_digits);
    if (round_up) {
        int at = significant_digits - 1;
        while (at >= 0 && digits[at] == '9') digits[at--] = '0';
        if (at >= 0) {
            ++digits[at];
        } else {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    exponent -= significant_digits - 1;
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    return {digits, exponent};
}

std::string fixed_form(const Decimal& number) {
    const int n = int(number.digits.size());
    const int k = number.exponent;
    if (k >= 0) return number.digits + std::string(k, '0');
    if (k + n > 0) return number.digits.substr(0, k + n) + "." + number.digits.substr(k + n);
    return "." + std::string(-(k + n), '0') + number.digits;
}

std::string exponent_form(const Decimal& number) {
    const int n = int(number.digits.size());
    const int power = number.exponent + n - 1;
    std::string text = number.digits.substr(0, 1);
    if (n > 1) text += "." + number.digits.substr(1);
    const std::string magnitude = std::to_string(std::abs(power));
    return text + "E" + (power < 0 ? "-" : "+") + (magnitude.size() < 2 ? "0" : "") + magnitude;
}

} // namespace

std::string format_number(float value) {
    const std::string sign = value < 0 ? "-" : " ";
    if (std::isnan(value)) return " NaN";
    if (std::isinf(value)) return sign + "INF";
    if (value == 0) return " 0";
    const Decimal number = seven_digits(std::fabs(value));
    const int n = int(number.digits.size());
    const int k = number.exponent;
    if (std::abs(k) <= significant_digits && k + n <= significant_digits)
        return sign + fixed_form(number);
    return sign + exponent_form(number);
}
