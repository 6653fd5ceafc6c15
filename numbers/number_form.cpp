#include "numbers/number_form.h"

#include "numbers/decimal.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int significant_digits = 7;

// The magnitude to seven significant digits, a dropped part from 5 up rounding up. The exact
// decimal value of the float is read first, so a true half always rounds up, where the usual
// conversions would round it to even.
Decimal seven_digits(float magnitude) {
    const Decimal exact = exact_decimal(magnitude);
    const bool round_up =
        exact.digits.size() > significant_digits && exact.digits[significant_digits] >= '5';
    return first_digits(exact, significant_digits, round_up);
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
