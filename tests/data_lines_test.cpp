#include "store/data_lines.h"

#include "run_helpers.h"

#include <gtest/gtest.h>

namespace {

TEST(DataLines, ReadsLinesWhateverTheirEndsAndCutsLongOnes) {
    TempDir dir;
    write_file(dir / "f", "a\r\nb\nc\rd\r\n\r\nlast");
    EXPECT_EQ(read_data_lines(dir / "f", 100),
              (std::vector<std::string>{"a", "b", "c", "d", "", "last"}));
    EXPECT_EQ(read_data_lines(dir / "f", 2), (std::vector<std::string>{"a", "b"}));
    write_file(dir / "long", std::string(5000, 'x') + "\r\ny\r\n");
    const auto lines = read_data_lines(dir / "long", 100);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->at(0).size(), 1000u);
    EXPECT_EQ(lines->at(1), "y");
    EXPECT_FALSE(read_data_lines(dir / "missing", 100));
    write_file(dir / "empty", "");
    EXPECT_EQ(read_data_lines(dir / "empty", 100), std::vector<std::string>{});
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
                                                                   {"1e999", std::nullopt}};
    for (const auto& [line, value] : cases) EXPECT_EQ(read_number_line(line), value) << line;
}

} // namespace
