/*
 * Checks how text is split into lines and how one line is read as a number. The line tests feed
 * streams to read_data_lines, which stops after the given count of lines and returns each with its
 * text and a flag that is false when the line was cut. Such lines then go to only_blanks_left,
 * together with the stream they are followed by. The number test needs no stream and compares
 * optional doubles, where nullopt means the text is no number.
 */
#include "store/data_lines.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// The lines of a text as read_data_lines gives them, a line cut marked by a "~" after it.
std::vector<std::string> lines_of(const std::string& text, std::size_t most) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (const DataLine& line : read_data_lines(in, most))
        lines.push_back(line.text + (line.whole ? "" : "~"));
    return lines;
}

TEST(DataLines, ReadsLinesWhateverTheirEndsAndCutsLongOnes) {
    // "\r\n" counts as one line end, so only the doubled "\r\n\r\n" gives an empty line, and the
    // last line counts without any end.
    EXPECT_EQ(lines_of("a\r\nb\nc\rd\r\n\r\nlast", 100),
              (std::vector<std::string>{"a", "b", "c", "d", "", "last"}));
    EXPECT_EQ(lines_of("a\r\nb\nc\rd\r\n\r\nlast", 2), (std::vector<std::string>{"a", "b"}));
    // Of 5000 characters the first 1000 are kept and the rest skipped up to the line end, so "y"
    // is still the second line.
    EXPECT_EQ(lines_of(std::string(5000, 'x') + "\r\ny\r\n", 100),
              (std::vector<std::string>{std::string(1000, 'x') + "~", "y"}));
    // Exactly 1000 characters is the longest line that stays whole.
    EXPECT_EQ(lines_of(std::string(1000, 'x') + "\r\n", 100),
              (std::vector<std::string>{std::string(1000, 'x')}));
    EXPECT_EQ(lines_of("", 100), std::vector<std::string>{});
    // A stream that failed to open gives no lines, just as an empty text does.
    std::ifstream missing("/nonexistent/tundott.dat", std::ios::binary);
    EXPECT_EQ(read_data_lines(missing, 100), std::vector<DataLine>{});
}

// A line cut is damaged whatever it held: what was cut off is not there to be written back.
TEST(DataLines, ALineCutIsNoBlankLine) {
    // The 1000 characters kept are all spaces, so only the cut itself can make the answer false.
    std::istringstream blanks(std::string(3000, ' ') + "\r\n");
    const std::vector<DataLine> lines = read_data_lines(blanks, 100);
    std::istringstream rest("");
    EXPECT_FALSE(only_blanks_left(lines, 0, rest));
}

TEST(DataLines, NumbersAsTheFilesStoreThem) {
    // Blank text reads as 0, but a lone sign is no number. The range is that of a single: 3.4E+38
    // fits, 1E+39 does not.
    const std::pair<const char*, std::optional<double>> cases[] = {{" 12500 ", 12500},
                                                                   {"0", 0},
                                                                   {"-5 ", -5},
                                                                   {" .5 ", 0.5},
                                                                   {"-.25", -0.25},
                                                                   {" 1.234568E+07 ", 12345680},
                                                                   {" 4.5 ", 4.5},
                                                                   {"+5", 5},
                                                                   {" +.5 ", 0.5},
                                                                   {"+-5", std::nullopt},
                                                                   {"-+5", std::nullopt},
                                                                   {"+", std::nullopt},
                                                                   {"", 0},
                                                                   {"   ", 0},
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
