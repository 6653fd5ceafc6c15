#include "numbers/decimal.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace {

constexpr std::uint32_t limb_base = 1000000000;
constexpr int limb_digits = 9;

// A whole number in base 10^9, least significant limb first, so that its decimal digits are
// there to read: wide enough for the exact value of any double times 4, the longest being
// 2^56 * 5^1076 with 769 digits.
struct WholeNumber {
    std::array<std::uint32_t, 86> limbs;
    int count = 0;
};

void multiply(WholeNumber& number, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int n = 0; n < number.count; ++n) {
        carry += std::uint64_t(number.limbs[n]) * factor;
        number.limbs[n] = std::uint32_t(carry % limb_base);
        carry /= limb_base;
    }
    for (; carry; carry /= limb_base)
        number.limbs[number.count++] = std::uint32_t(carry % limb_base);
}

// Multiplies by base^times, base being 2 or 5, by the largest powers of it below 2^32.
void multiply_by_power(WholeNumber& number, std::uint32_t base, int times) {
    const int largest = base == 2 ? 31 : 13;
    const std::uint32_t largest_power = base == 2 ? 2147483648u : 1220703125u;
    for (; times > largest; times -= largest) multiply(number, largest_power);
    std::uint32_t factor = 1;
    for (; times > 0; --times) factor *= base;
    multiply(number, factor);
}

// Every digit of a limb at once, each from its own division, none waiting on another.
void write_limb(std::uint32_t limb, char* digits) {
    constexpr std::uint32_t tens[limb_digits] = {100000000, 10000000, 1000000, 100000, 10000,
                                                 1000,      100,      10,      1};
    for (int d = 0; d < limb_digits; ++d) digits[d] = char('0' + limb / tens[d] % 10);
}

Decimal decimal_of(const WholeNumber& number, int exponent) {
    char digits[limb_digits * std::tuple_size_v<decltype(WholeNumber::limbs)>];
    for (int n = 0; n < number.count; ++n)
        write_limb(number.limbs[number.count - 1 - n], digits + limb_digits * n);
    char* start = digits;
    while (*start == '0') ++start;
    Decimal decimal{std::string(start, digits + limb_digits * number.count), exponent};
    drop_trailing_zeros(decimal);
    return decimal;
}

} // namespace

Decimal exact_decimal(std::uint64_t mantissa, int binary_exponent) {
    if (mantissa == 0) return {};
    for (; mantissa % 2 == 0 && binary_exponent < 0; mantissa /= 2) ++binary_exponent;
    WholeNumber number;
    for (; mantissa; mantissa /= limb_base)
        number.limbs[number.count++] = std::uint32_t(mantissa % limb_base);
    if (binary_exponent >= 0) {
        multiply_by_power(number, 2, binary_exponent);
        return decimal_of(number, 0);
    }
    // m / 2^k is m * 5^k / 10^k.
    multiply_by_power(number, 5, -binary_exponent);
    return decimal_of(number, binary_exponent);
}

void drop_trailing_zeros(Decimal& number) {
    const std::size_t last = number.digits.find_last_not_of('0');
    number.exponent += int(number.digits.size() - 1 - last);
    number.digits.resize(last + 1);
}

int compare_decimals(const Decimal& a, const Decimal& b) {
    if (a.digits.empty() || b.digits.empty()) return int(a.digits.size()) - int(b.digits.size());
    const int a_top = a.exponent + int(a.digits.size());
    const int b_top = b.exponent + int(b.digits.size());
    if (a_top != b_top) return a_top - b_top;
    // With the leading digits in the same place the digits compare as text: of two that agree as
    // far as the shorter goes, the longer is larger, as its further digits are never all zeros.
    return a.digits.compare(b.digits);
}

Decimal first_digits(const Decimal& number, int count, bool add_one) {
    const int kept = std::min(count, int(number.digits.size()));
    Decimal first{number.digits.substr(0, kept),
                  number.exponent + int(number.digits.size()) - kept};
    if (add_one) {
        first.digits.append(count - kept, '0');
        first.exponent -= count - kept;
        int at = count - 1;
        for (; at >= 0 && first.digits[at] == '9'; --at) first.digits[at] = '0';
        if (at >= 0)
            ++first.digits[at];
        else
            first.digits.insert(first.digits.begin(), '1');
    }
    drop_trailing_zeros(first);
    return first;
}
