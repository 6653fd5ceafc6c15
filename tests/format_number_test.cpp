/*
 * Feeds single-precision values to format_number and compares the whole text, including the first
 * character, which is a minus or a blank. The groups cover plain decimals, exponents, rounding at
 * the seventh significant digit, and infinities and NaN. One parameterized test serves them all,
 * so a new case needs only a value and its text.
 */
#include "numbers/number_form.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>

namespace {

struct NumberCase {
    float value;
    const char* text;
    // Nine significant digits tell any two floats apart, so a failure names the exact value
    // tested.
    friend std::ostream& operator<<(std::ostream& out, const NumberCase& c) {
        return out << std::setprecision(9) << c.value;
    }
};

class FormatNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumber, GivesTheGamesNumberForm) {
    EXPECT_EQ(format_number(GetParam().value), GetParam().text);
}

// A zero before the point is dropped, and negative zero loses its sign. The form holds up to seven
// digits on either side: 9999999 stays whole, and 1.5e-6 just fits as .0000015.
INSTANTIATE_TEST_SUITE_P(
    FixedForm, FormatNumber,
    testing::Values(NumberCase{0.0f, " 0"}, NumberCase{-0.0f, " 0"}, NumberCase{5.0f, " 5"},
                    NumberCase{-5.0f, "-5"}, NumberCase{0.5f, " .5"}, NumberCase{-0.5f, "-.5"},
                    NumberCase{-3.25f, "-3.25"}, NumberCase{12.5f, " 12.5"},
                    NumberCase{1500.0f, " 1500"}, NumberCase{0.05f, " .05"},
                    NumberCase{1234567.0f, " 1234567"}, NumberCase{-1234567.0f, "-1234567"},
                    NumberCase{2.0f / 3.0f, " .6666667"}, NumberCase{1.0f / 3.0f, " .3333333"},
                    NumberCase{0.1f, " .1"}, NumberCase{10000.0f, " 10000"},
                    NumberCase{9999999.0f, " 9999999"}, NumberCase{1e-7f, " .0000001"},
                    NumberCase{1.5e-6f, " .0000015"}, NumberCase{86399.99f, " 86399.99"},
                    NumberCase{1.1f, " 1.1"}));

// 1e7 needs an eighth digit and 1.5e-7 an eighth decimal, so both take an exponent, of at least
// two digits. The smallest denormal gives 1.401298E-45, the digits of its exact value, not the
// shortest text that reads back as it.
INSTANTIATE_TEST_SUITE_P(
    ExponentForm, FormatNumber,
    testing::Values(NumberCase{12345678.0f, " 1.234568E+07"},
                    NumberCase{-12345678.0f, "-1.234568E+07"}, NumberCase{1e7f, " 1E+07"},
                    NumberCase{1.5e-7f, " 1.5E-07"}, NumberCase{1e-8f, " 1E-08"},
                    NumberCase{1.234567e-7f, " 1.234567E-07"}, NumberCase{2e8f, " 2E+08"},
                    NumberCase{std::numeric_limits<float>::max(), " 3.402823E+38"},
                    NumberCase{-std::numeric_limits<float>::max(), "-3.402823E+38"},
                    NumberCase{std::numeric_limits<float>::min(), " 1.175494E-38"},
                    NumberCase{std::numeric_limits<float>::denorm_min(), " 1.401298E-45"}));

// The dropped part rounds up from 5: exact halves too, where a conversion rounding to even would
// not; a carry through the nines gains a digit.
INSTANTIATE_TEST_SUITE_P(
    SeventhDigit, FormatNumber,
    testing::Values(NumberCase{12345665.0f, " 1.234567E+07"},
                    NumberCase{12345675.0f, " 1.234568E+07"}, NumberCase{1234566.5f, " 1234567"},
                    NumberCase{1234567.5f, " 1234568"}, NumberCase{-1234566.5f, "-1234567"},
                    NumberCase{99999.99609375f, " 100000"}, NumberCase{99999.9921875f, " 99999.99"},
                    NumberCase{0.125f, " .125"}));

// NaN takes the blank of a positive number, while the infinities keep their sign.
INSTANTIATE_TEST_SUITE_P(
    NotANumber, FormatNumber,
    testing::Values(NumberCase{std::numeric_limits<float>::infinity(), " INF"},
                    NumberCase{-std::numeric_limits<float>::infinity(), "-INF"},
                    NumberCase{std::numeric_limits<float>::quiet_NaN(), " NaN"}));

} // namespace
