// Binary floating-point numbers as decimals and back, exactly, in whole-number arithmetic of our
// own: the digits are the same whatever library the game is built with, so the number texts of
// the screen, the state outputs and the data files never differ between builds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A decimal number: its digits read as a whole number, times ten to the exponent. The digits have
// no leading or trailing zeros, so a value has one spelling only; zero has no digits.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// The exact value of mantissa * 2^binary_exponent: a binary fraction has a finite decimal
// expansion.
Decimal exact_decimal(std::uint64_t mantissa, int binary_exponent);
// Moves the zeros at the end of non-zero digits into the exponent, as a Decimal holds them.
void drop_trailing_zeros(Decimal& number);
// Negative, zero or positive as a is smaller than, equal to or larger than b.
int compare_decimals(const Decimal& a, const Decimal& b);
// The first `count` significant digits of a non-zero number, the rest dropped, and one added in the
// last of them when `add_one` (9.99 to two digits is 9.9, or 10 with one added).
Decimal first_digits(const Decimal& number, int count, bool add_one);

// A positive finite float or double as mantissa * 2^exponent, in its own format's terms.
struct BinaryParts {
    std::uint64_t mantissa;
    int exponent;
    // At a power of two the value below is nearer than the value above, and the midpoint to it too.
    bool narrow_below;
};
BinaryParts binary_parts(float magnitude);
BinaryParts binary_parts(double magnitude);
// The exact value of a positive finite float, every digit of it.
Decimal exact_decimal(float magnitude);

// The decimals that read as a binary value: those between the midpoints to its neighbours, and
// the midpoints themselves when its mantissa is even, as a tie reads as the even neighbour.
struct ReadingRange {
    Decimal below;
    Decimal above;
    bool ends_included;
};
ReadingRange reading_range(const BinaryParts& value);
// Negative when the number reads as a smaller value than the range's, zero when it reads as that
// value, positive when as a larger one.
int side_of(const Decimal& number, const ReadingRange& range);

// The shortest text that reads back as the finite float, the nearest to it of those as short,
// as std::to_chars(float) writes it: plain ("0.1", "-0", "12345678") or with an exponent
// ("1e+05", "1.5e-07"), whichever is shorter, plain on a tie; a plain whole number is written
// with its exact digits.
std::string shortest_text(float value);
// The whole text read as a decimal number, correctly rounded to a double, as std::from_chars
// reads one: an optional '-', digits with an optional point (".5", "5."), an optional exponent
// ("E+07", "e-3"). Nothing for any other text, for infinity and NaN, and for a number beyond the
// doubles or so small it would read as zero.
std::optional<double> read_decimal(std::string_view text);
