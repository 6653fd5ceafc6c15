// Our own number conversions against this compiler's library, which has them all: the shortest
// form of a float, the exact digits of floats and doubles, and reading a decimal text. A sample
// of every exponent with random mantissas, deterministic from its seed. The web build's older
// library lacks the floating-point std::to_chars and std::from_chars these compare with.
#include "numbers/decimal.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#if defined(__cpp_lib_to_chars)

namespace {

template <typename Number, typename Bits>
Number number_of_bits(Bits bits) {
    Number value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Fractions of the given width: the ends and a run of random ones.
std::vector<std::uint64_t> fractions(int bits, int random_count, std::mt19937_64& random) {
    const std::uint64_t all = (std::uint64_t(1) << bits) - 1;
    std::vector<std::uint64_t> chosen = {0, 1, 2, all, all - 1, all / 2 + 1};
    for (int n = 0; n < random_count; ++n) chosen.push_back(random() & all);
    return chosen;
}

// The exact digits as to_chars writes them with more places than any value has.
Decimal decimal_of_scientific(const std::string& text) {
    const std::size_t e = text.find('e');
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    int exponent = std::stoi(text.substr(e + 1)) - int(digits.size() - 1);
    const std::size_t last = digits.find_last_not_of('0');
    exponent += int(digits.size() - 1 - last);
    digits.resize(last + 1);
    return {digits, exponent};
}

template <typename Number>
std::string library_text(Number value, std::chars_format format, int precision) {
    std::string text(2000, ' ');
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
    text.resize(result.ptr - text.data());
    return text;
}

TEST(NumberLibrary, ShortestTextIsToCharsOfEveryExponent) {
    std::mt19937_64 random(1);
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
        for (const std::uint64_t fraction : fractions(23, 2500, random)) {
            const std::uint32_t sign = random() & 1 ? 0x80000000u : 0;
            const float value =
                number_of_bits<float>(sign | exponent << 23 | std::uint32_t(fraction));
            char text[32];
            const auto result = std::to_chars(text, text + sizeof text, value);
            ASSERT_EQ(shortest_text(value), std::string(text, result.ptr))
                << std::hex << (sign | exponent << 23 | fraction);
        }
    }
}

TEST(NumberLibrary, ExactDigitsAreToCharsToTheLastPlace) {
    std::mt19937_64 random(2);
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
        for (const std::uint64_t fraction : fractions(23, 300, random)) {
            const float value = number_of_bits<float>(exponent << 23 | std::uint32_t(fraction));
            if (value == 0) continue;
            const Decimal exact = exact_decimal(value);
            const Decimal library = decimal_of_scientific(
                library_text(double(value), std::chars_format::scientific, 150));
            ASSERT_EQ(exact.digits, library.digits) << value;
            ASSERT_EQ(exact.exponent, library.exponent) << value;
        }
    }
    for (std::uint64_t exponent = 0; exponent < 2047; ++exponent) {
        for (const std::uint64_t fraction : fractions(52, 4, random)) {
            const double value = number_of_bits<double>(exponent << 52 | fraction);
            if (value == 0) continue;
            const BinaryParts parts = binary_parts(value);
            const Decimal exact = exact_decimal(parts.mantissa, parts.exponent);
            const Decimal library =
                decimal_of_scientific(library_text(value, std::chars_format::scientific, 800));
            ASSERT_EQ(exact.digits, library.digits) << value;
            ASSERT_EQ(exact.exponent, library.exponent) << value;
        }
    }
}

std::string text_of(const Decimal& number) {
    return number.digits + "e" + std::to_string(number.exponent);
}

// Texts around a double: as the library writes it, to a few places, and the midpoint to the
// next double exactly, a hair below it and a hair above.
std::vector<std::string> texts_near(double value, std::mt19937_64& random) {
    std::vector<std::string> texts;
    char text[32];
    const auto shortest = std::to_chars(text, text + sizeof text, value);
    texts.emplace_back(text, shortest.ptr);
    texts.push_back(library_text(value, std::chars_format::scientific, int(random() % 25)));
    if (std::fabs(value) > 1e-20 && std::fabs(value) < 1e20)
        texts.push_back(library_text(value, std::chars_format::fixed, int(random() % 25)));
    const BinaryParts parts = binary_parts(std::fabs(value));
    Decimal midpoint = exact_decimal(2 * parts.mantissa + 1, parts.exponent - 1);
    const std::string sign = value < 0 ? "-" : "";
    texts.push_back(sign + text_of(midpoint));
    texts.push_back(sign + midpoint.digits + "1e" + std::to_string(midpoint.exponent - 1));
    --midpoint.digits.back();
    texts.push_back(sign + text_of(midpoint));
    return texts;
}

// Digits with a point somewhere, leading zeros at times, and an exponent from far below the
// smallest double to far above the largest.
std::string random_text(std::mt19937_64& random) {
    std::string text = random() % 4 ? "" : "-";
    if (random() % 5 == 0) text += "000";
    const int digits = 1 + int(random() % 30);
    const int point = int(random() % (digits + 1));
    for (int n = 0; n < digits; ++n) {
        if (n == point) text += '.';
        text += char('0' + random() % 10);
    }
    return text + (random() % 2 ? "e" : "E") + std::to_string(int(random() % 700) - 360);
}

void expect_read_as_the_library_reads(const std::string& text) {
    double library = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), library);
    const bool library_reads = result.ec == std::errc{} && result.ptr == text.data() + text.size();
    const std::optional<double> value = read_decimal(text);
    ASSERT_EQ(value.has_value(), library_reads) << text;
    if (value) {
        ASSERT_EQ(std::memcmp(&*value, &library, sizeof library), 0) << text;
    }
}

TEST(NumberLibrary, ReadingIsFromChars) {
    std::mt19937_64 random(3);
    for (std::uint64_t exponent = 0; exponent < 2047; ++exponent) {
        for (const std::uint64_t fraction : fractions(52, 3, random)) {
            const std::uint64_t sign = random() & 1 ? std::uint64_t(1) << 63 : 0;
            const double value = number_of_bits<double>(sign | exponent << 52 | fraction);
            if (value == 0) continue;
            for (const std::string& text : texts_near(value, random))
                expect_read_as_the_library_reads(text);
        }
    }
    for (int n = 0; n < 20000; ++n) expect_read_as_the_library_reads(random_text(random));
}

} // namespace

#else

TEST(NumberLibrary, NeedsTheLibrarysFloatingPointConversions) {
    GTEST_SKIP() << "this library has no floating-point std::to_chars and std::from_chars";
}

#endif
