/*
 * Splits a float or double into mantissa and exponent, derives from them the decimals that read
 * back as it, and tells on which side of that range a number falls.
 */
#include "numbers/decimal.h"
#include "numbers/float_bits.h"

namespace {

// IEEE 754 binary formats: the exponent field 0 holds the subnormals, at the lowest exponent.
BinaryParts parts_of_bits(std::uint64_t bits, int fraction_bits, int exponent_bits) {
    const std::uint64_t hidden_bit = std::uint64_t(1) << fraction_bits;
    const std::uint64_t fraction = bits & (hidden_bit - 1);
    const int biased = int(bits >> fraction_bits) & ((1 << exponent_bits) - 1);
    // The exponent of a subnormal's last bit: 2 - 128 - 23 = -149 for float, 2 - 1024 - 52 = -1074
    // for double.
    const int lowest = 2 - (1 << (exponent_bits - 1)) - fraction_bits;
    if (biased == 0) return {fraction, lowest, false};
    // Field 1 shares the spacing of the subnormals, so the gap below its power of two is not
    // narrower.
    return {fraction | hidden_bit, lowest + biased - 1, fraction == 0 && biased > 1};
}

} // namespace

BinaryParts binary_parts(float magnitude) {
    return parts_of_bits(bits_of(magnitude), 23, 8);
}

BinaryParts binary_parts(double magnitude) {
    return parts_of_bits(bits_of(magnitude), 52, 11);
}

Decimal exact_decimal(float magnitude) {
    const BinaryParts parts = binary_parts(magnitude);
    return exact_decimal(parts.mantissa, parts.exponent);
}

ReadingRange reading_range(const BinaryParts& value) {
    const std::uint64_t m = value.mantissa;
    const int e = value.exponent;
    // The midpoints lie half a unit away, 2m - 1 and 2m + 1 in halves; a narrow gap puts the lower
    // one a quarter away, 4m - 1 in quarters.
    return {value.narrow_below ? exact_decimal(4 * m - 1, e - 2) : exact_decimal(2 * m - 1, e - 1),
            exact_decimal(2 * m + 1, e - 1), m % 2 == 0};
}

int side_of(const Decimal& number, const ReadingRange& range) {
    const int above = compare_decimals(number, range.above);
    if (above > 0 || (above == 0 && !range.ends_included)) return 1;
    const int below = compare_decimals(number, range.below);
    if (below < 0 || (below == 0 && !range.ends_included)) return -1;
    return 0;
}
