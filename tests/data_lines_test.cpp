#include "store/data_lines.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// The lines of a text as read_data_lines gives them.
std::vector<std::string> lines_of(const std::string& text, std::size_t most) {
    std::istringstream in(text);
    return read_data_lines(in, most);
}

TEST(DataLines, ReadsLinesWhateverTheirEndsAndCutsLongOnes) {
    EXPECT_EQ(lines_of("a\r\nb\nc\rd\r\n\r\nlast", 100),
              (std::vector<std::string>{"a", "b", "c", "d", "", "last"}));
    EXPECT_EQ(lines_of("a\r\nb\nc\rd\r\n\r\nlast", 2), (std::vector<std::string>{"a", "b"}));
    const std::vector<std::string> lines = lines_of(std::string(5000, 'x') + "\r\ny\r\n", 100);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 1000u);
    EXPECT_EQ(lines[1], "y");
    EXPECT_EQ(lines_of("", 100), std::vector<std::string>{});
    std::ifstream missing("/nonexistent/tundott.dat", std::ios::binary);
    EXPECT_EQ(read_data_lines(missing, 100), std::vector<std::string>{});
}

TEST(DataLines, NumbersAsTheFilesStoreThem) {
    const std::pair<const char*, std::optional<double>> cases[] = {{" 12500 ", 12500},
                                                                   {"0", 0},
                                                                   {"-5 ", -5},
                                                                   {" .5 ", 0.5},
                                                                   {"-.25", -0.25},
                                                                   {" 1.234568E+07 ", 12345680},
                                                                   {" 4.5 ", 4.5},
                                                                   {"", std::nullopt},
                                                                   {"Ann", std::nullopt},
                                                                   {"12x", std::nullopt},
                                                                   {"1,2", std::nullopt},
                                                                   {"nan", std::nullopt},
                                                                   {"1e999", std::nullopt},
                                                                   {" 3.4E+38 ", 3.4e38},
                                                                   {" 1E+39 ", std::nullopt},
                                                                   {"-1E+39", std::nullopt}};
    for (const auto& [line, value] : cases) EXPECT_EQ(read_number_line(line), value) << line;
}

} // namespace
