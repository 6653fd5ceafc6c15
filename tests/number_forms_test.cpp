// The number texts the game writes and reads, as literal strings: the screen's seven-digit form,
// the state outputs' shortest form and the data files' lines read back. Every build of the game
// must give exactly these, whatever its compiler's library.
#include "numbers/float_bits.h"
#include "numbers/json_text.h"
#include "numbers/number_form.h"
#include "store/data_lines.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <iomanip>
#include <optional>
#include <ostream>
#include <string>

namespace {

float float_of_bits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct FormCase {
    const char* name;
    std::uint32_t bits;
    const char* number_form;
    const char* json;
};

// The bits, in the test list, beside the case's name.
void PrintTo(const FormCase& c, std::ostream* out) {
    *out << "bits 0x" << std::hex << std::uppercase << std::setw(8) << std::setfill('0') << c.bits;
}

class NumberForms : public testing::TestWithParam<FormCase> {};

TEST_P(NumberForms, OnTheScreenAndInTheState) {
    const float value = float_of_bits(GetParam().bits);
    EXPECT_EQ(format_number(value), GetParam().number_form);
    EXPECT_EQ(json_number(value), GetParam().json);
}

// Halves and the seventh digit's carries, the 10^7 bounds of the plain form, whole numbers past
// 2^24, the subnormals and the largest float, and the fractions no float holds exactly.
const FormCase form_cases[] = {
    {"Zero", 0x00000000, " 0", "0"},
    {"NegativeZero", 0x80000000, " 0", "-0"},
    {"Half", 0x3F000000, " .5", "0.5"},
    {"Quarter", 0x3E800000, " .25", "0.25"},
    {"OneAndAHalf", 0x3FC00000, " 1.5", "1.5"},
    {"TwoAndAHalf", 0x40200000, " 2.5", "2.5"},
    {"HalfAboveSevenDigitsRoundsUp", 0x4996B434, " 1234567", "1234566.5"},
    {"HalfAboveSevenDigitsOdd", 0x4996B43C, " 1234568", "1234567.5"},
    {"HalfAtTheEighthDigit", 0x4B3C6141, " 1.234567E+07", "12345665"},
    {"CarryIntoAHundredth", 0x3C23D70A, " .01", "0.01"},
    {"BelowAHundredth", 0x3C23D709, " 9.999999E-03", "0.009999999"},
    {"AboveAHundredth", 0x3C23D70B, " .01", "0.010000001"},
    {"NearestBelowTen", 0x411FFFFF, " 9.999999", "9.999999"},
    {"OneBelowOne", 0x3F7FFFFF, " .9999999", "0.99999994"},
    {"OneAboveOne", 0x3F800001, " 1", "1.0000001"},
    {"BelowTenMillion", 0x4B18967F, " 9999999", "9999999"},
    {"TenMillion", 0x4B189680, " 1E+07", "1e+07"},
    {"AboveTenMillion", 0x4B189681, " 1E+07", "10000001"},
    {"HundredMillion", 0x4CBEBC20, " 1E+08", "1e+08"},
    {"Score", 0x4B3C614E, " 1.234568E+07", "12345678"},
    {"TwoToThe24", 0x4B800000, " 1.677722E+07", "16777216"},
    {"WholeWithItsOwnDigits", 0x4CEB79A3, " 1.234568E+08", "123456792"},
    {"HundredThousand", 0x47C35000, " 100000", "1e+05"},
    {"Fraction", 0x47F1205A, " 123456.7", "123456.7"},
    {"DayInSeconds", 0x47A8BFFF, " 86399.99", "86399.99"},
    {"Tenth", 0x3DCCCCCD, " .1", "0.1"},
    {"Third", 0x3EAAAAAB, " .3333333", "0.33333334"},
    {"NegativeThird", 0xBEAAAAAB, "-.3333333", "-0.33333334"},
    {"TwoThirds", 0x3F2AAAAB, " .6666667", "0.6666667"},
    {"TenThousandth", 0x38D1B717, " .0001", "1e-04"},
    {"HundredThousandth", 0x3727C5AC, " .00001", "1e-05"},
    {"TenMillionth", 0x33D6BF95, " .0000001", "1e-07"},
    {"SmallestSubnormal", 0x00000001, " 1.401298E-45", "1e-45"},
    {"LargestSubnormal", 0x007FFFFF, " 1.175494E-38", "1.1754942e-38"},
    {"SmallestNormal", 0x00800000, " 1.175494E-38", "1.1754944e-38"},
    {"Largest", 0x7F7FFFFF, " 3.402823E+38", "3.4028235e+38"},
    {"NegativeLargest", 0xFF7FFFFF, "-3.402823E+38", "-3.4028235e+38"},
    {"Infinity", 0x7F800000, " INF", "null"},
    {"NaN", 0x7FC00000, " NaN", "null"},
};

INSTANTIATE_TEST_SUITE_P(Floats, NumberForms, testing::ValuesIn(form_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReadingCase {
    const char* name;
    const char* line;
    std::optional<double> value;
};

// The line, quoted and escaped, in the test list.
void PrintTo(const ReadingCase& c, std::ostream* out) {
    *out << testing::PrintToString(std::string(c.line));
}

class NumberReadings : public testing::TestWithParam<ReadingCase> {};

TEST_P(NumberReadings, FromADataLine) {
    const std::optional<double> value = read_number_line(GetParam().line);
    ASSERT_EQ(value.has_value(), GetParam().value.has_value());
    // The bits, so that -0 is told from 0.
    if (value) {
        EXPECT_EQ(bits_of(*value), bits_of(*GetParam().value)) << *value;
    }
}

// The number form's own texts, what a hand-edited file may hold besides, and where the reading
// stops: one sign or none, no hexadecimal, no infinity or NaN, nothing beyond single precision and
// nothing so small that it would read as zero.
const ReadingCase reading_cases[] = {
    {"Score", " 12500 ", 12500},
    {"ExponentForm", " 1.234568E+07 ", 12345680},
    {"LowerCaseExponent", "1e5", 100000},
    {"SignedExponent", "1E+07", 10000000},
    {"SmallExponentForm", "1.5E-07", 1.4999999999999999e-07},
    {"PointFirst", " .5", 0.5},
    {"NegativePointFirst", "-.5", -0.5},
    {"PointLast", "5.", 5},
    {"PointAlone", ".", 0},
    {"NegativePointAlone", "-.", -0.0},
    {"NegativeZero", "-0", -0.0},
    {"LeadingZeros", "00012", 12},
    {"Quoted", "\"7\"", 7},
    {"SeventeenDigits", "0.30000000000000004441", 0.30000000000000004},
    {"TieToEven", "9007199254740993", 9007199254740992},
    {"AboveTheTie", "9007199254740993.0000000000000000001", 9007199254740994},
    {"Subnormal", "1e-310", 9.9999999999999694e-311},
    {"AboveHalfTheSmallest", "2.4703282292062328e-324", 4.9406564584124654e-324},
    {"BelowHalfTheSmallest", "2.4703282292062327e-324", std::nullopt},
    {"Underflow", "1e-400", std::nullopt},
    {"NegativeUnderflow", "-1e-999", std::nullopt},
    {"ZeroWithAHugeExponent", "0e999999999999", 0},
    {"NearTheLargestFloat", "3.4028235e38", 3.4028234999999999e+38},
    {"BeyondTheLargestFloat", "3.4028236e38", std::nullopt},
    {"HalfwayPastTheLargestFloat", "3.4028235677973366e38", std::nullopt},
    {"BeyondTheDoubles", "1e999", std::nullopt},
    {"SignAlone", "-", std::nullopt},
    {"ExponentWithoutDigits", "1e", std::nullopt},
    {"ExponentSignWithoutDigits", "1e+", std::nullopt},
    {"PlusSign", "+1", 1},
    {"PlusAndMinus", "+-1", std::nullopt},
    {"DoubleSign", "--1", std::nullopt},
    {"TwoPoints", "1..2", std::nullopt},
    {"Hexadecimal", "0x10", std::nullopt},
    {"Infinity", "inf", std::nullopt},
    {"NegativeInfinity", "-INF", std::nullopt},
    {"InfinityInFull", "infinity", std::nullopt},
    {"NotANumber", "nan", std::nullopt},
    {"NotANumberWithPayload", "NaN(1)", std::nullopt},
    {"Comma", "1,2", std::nullopt},
    {"TrailingComma", " 7 ,", std::nullopt},
    {"TwoNumbers", "12 5", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Lines, NumberReadings, testing::ValuesIn(reading_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
