// Numbers in a state output: the shortest form that reads back as the same single, whatever
// path writes it.
#include "numbers/json_text.h"

#include "numbers/decimal.h"

#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// The library's shortest form where it has one; the web build's older library has none, and
// there the whole numbers' quick path is held to the general routine it stands in for.
std::string shortest(float value) {
#if defined(__cpp_lib_to_chars)
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
#else
    return shortest_text(value);
#endif
}

TEST(JsonNumber, IsTheShortestFormOfTheSingle) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0"},         {-0.0f, "-0"},
        {320.0f, "320"},     {-5.0f, "-5"},
        {99999.0f, "99999"}, {100000.0f, "1e+05"},
        {1e7f, "1e+07"},     {4.5f, "4.5"},
        {0.1f, "0.1"},       {12345678.0f, "12345678"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(json_number(value), text) << value;
    EXPECT_EQ(json_number(std::numeric_limits<float>::infinity()), "null");
    EXPECT_EQ(json_number(std::nanf("")), "null");
    for (int whole = -150000; whole <= 150000; ++whole)
        ASSERT_EQ(json_number(float(whole)), shortest(float(whole))) << whole;
}

} // namespace
