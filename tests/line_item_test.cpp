/*
 * Holds read_item to a table of lines: outer blanks are dropped, quotes protect a comma and may
 * lack their closing mark, a comma or text after the item refuses the line, and an empty line is
 * an empty item.
 */
#include "machine/line_item.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadItem, TakesOneItemOrRefusesTheLine) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"  Ann  ", "Ann"},
        {"\t\nAnn", "Ann"},
        {"Ann, Lee", std::nullopt},
        {"Ann,", std::nullopt},
        {",", std::nullopt},
        {"\"Ann, Lee\"", "Ann, Lee"},
        {"\"Ann, Lee\"   ", "Ann, Lee"},
        {"\"Ann\" Lee", std::nullopt},
        {"\"Ann\",", std::nullopt},
        {"\"no end", "no end"},
        {"", ""},
        {"   ", ""},
        {" 12500 ", "12500"},
        {"Ann Lee", "Ann Lee"},
    };
    for (const auto& [line, item] : cases) EXPECT_EQ(read_item(line), item) << '[' << line << ']';
}

} // namespace
