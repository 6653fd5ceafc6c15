#include "numbers/decimal.h"

#include <cmath>
#include <cstdlib>

namespace {

// Of the fewest digits that read back as the value, the nearest to it; of two as near, the one
// ending in an even digit. Only the digits cut at `count` from the exact value and one unit
// above them can be that near, and no shorter decimal can lie between them and the value.
Decimal shortest_decimal(const Decimal& exact, const ReadingRange& range) {
    for (int count = 1; count < int(exact.digits.size()); ++count) {
        const Decimal down = first_digits(exact, count, false);
        const Decimal up = first_digits(exact, count, true);
        const bool down_reads = side_of(down, range) == 0;
        const bool up_reads = side_of(up, range) == 0;
        if (!down_reads && !up_reads) continue;
        if (down_reads != up_reads) return down_reads ? down : up;
        const int dropped = exact.digits.compare(count, std::string::npos, "5");
        const bool down_even = (exact.digits[count - 1] - '0') % 2 == 0;
        return dropped < 0 || (dropped == 0 && down_even) ? down : up;
    }
    return exact;
}

// The power of ten of the leading digit.
int power_of(const Decimal& number) {
    return number.exponent + int(number.digits.size()) - 1;
}

// A float's powers of ten run from -45 to 38: always two digits.
std::string exponent_text(const Decimal& number) {
    const int power = power_of(number);
    const int magnitude = std::abs(power);
    std::string text = number.digits.substr(0, 1);
    if (number.digits.size() > 1) text += "." + number.digits.substr(1);
    return text + "e" + (power < 0 ? '-' : '+') + char('0' + magnitude / 10) +
           char('0' + magnitude % 10);
}

// A whole number is written with the float's own digits, exactly.
std::string plain_text(const Decimal& shortest, const Decimal& exact) {
    const int power = power_of(shortest);
    if (shortest.exponent >= 0) return exact.digits + std::string(exact.exponent, '0');
    if (power < 0) return "0." + std::string(-power - 1, '0') + shortest.digits;
    return shortest.digits.substr(0, power + 1) + "." + shortest.digits.substr(power + 1);
}

} // namespace

std::string shortest_text(float value) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return sign + "0";
    const BinaryParts parts = binary_parts(std::fabs(value));
    const Decimal exact = exact_decimal(parts.mantissa, parts.exponent);
    const Decimal shortest = shortest_decimal(exact, reading_range(parts));
    const int n = int(shortest.digits.size());
    const int power = power_of(shortest);
    const int exponent_length = n + (n > 1) + 4;
    const int plain_length = shortest.exponent >= 0 ? power + 1
                             : power >= 0           ? n + 1
                                                    : 1 - power + n;
    return sign + (plain_length <= exponent_length ? plain_text(shortest, exact)
                                                   : exponent_text(shortest));
}
