// The inputs with which the fuzz targets of fuzz/ found a fault (each is in fuzz/corpus/ too), fed
// to the reader the target calls: a data file is read as far as it is valid and found damaged,
// and what was read, written back, reads again as the same and whole; a settings file given a
// change keeps its other lines as they read.
#include "app/settings_file.h"
#include "run_helpers.h"
#include "store/saved_games_file.h"
#include "store/top_ten_board.h"

#include <array>
#include <gtest/gtest.h>
#include <sstream>

namespace {

struct FoundInput {
    const char* name;
    std::string text;
    std::size_t readable; // places or records
};

std::size_t places_with_a_name(const std::array<TopTenEntry, top_ten_places>& board) {
    std::size_t places = 0;
    while (places < board.size() && !board[places].name.empty()) ++places;
    return places;
}

TEST(FoundByFuzzing, ScoreboardsReadBackAsTheyWereRead) {
    const FoundInput found[] = {
        // Kept, the blank would be written without the quotes and dropped at the next reading.
        {"QuotedNameWithABlank", "\" \r2\r3", 0},
    };
    for (const FoundInput& f : found) {
        std::istringstream file(f.text);
        std::array<TopTenEntry, top_ten_places> board;
        EXPECT_TRUE(read_top_ten(file, board)) << f.name;
        EXPECT_EQ(places_with_a_name(board), f.readable) << f.name;
        std::istringstream written(top_ten_text(board));
        std::array<TopTenEntry, top_ten_places> again;
        EXPECT_FALSE(read_top_ten(written, again)) << f.name;
        for (std::size_t place = 0; place < board.size(); ++place)
            EXPECT_EQ(again[place].name, board[place].name) << f.name;
        EXPECT_EQ(top_ten_text(again), top_ten_text(board)) << f.name;
    }
}

TEST(FoundByFuzzing, SavedGamesReadBackAsTheyWereRead) {
    const FoundInput found[] = {
        // A field of 4e51 would be kept as infinity, written as INF and lose the record.
        {"NumberBeyondSinglePrecision",
         "4\n\r1\n2\n4\r4\n1\n2\n4e51\n1\n1\n1\r1\n1\n1\r1\n1\n1\r1\n1\n1\r"
         "1\n1\n1\n1\r1\n1\n1\n1\n1\n1\r1\n1\n1",
         0},
    };
    for (const FoundInput& f : found) {
        std::istringstream file(f.text);
        bool damaged = false;
        const std::vector<SavedGame> games = read_saved_games(file, damaged);
        EXPECT_TRUE(damaged) << f.name;
        EXPECT_EQ(games.size(), f.readable) << f.name;
        std::istringstream written(saved_games_text(games));
        const std::vector<SavedGame> again = read_saved_games(written, damaged);
        EXPECT_FALSE(damaged) << f.name;
        EXPECT_EQ(again.size(), games.size()) << f.name;
        EXPECT_EQ(saved_games_text(again), saved_games_text(games)) << f.name;
    }
}

TEST(FoundByFuzzing, SettingsFilesKeepTheirOtherLines) {
    const struct {
        const char* name;
        std::string text;
        std::string rewritten;
    } found[] = {
        // Cut short after the CR of its last line, the file once had that CR made part of the
        // line when a new line was added after it.
        {"CutInACrLf", "mute = true\r", "mute = true\r\nscale = 3\r\n"},
    };
    for (const auto& f : found) {
        TempDir dir;
        write_file(dir / "tundo.conf", f.text);
        std::string reason;
        EXPECT_TRUE(remember_settings(dir / "tundo.conf", {{"scale", "3"}}, reason)) << f.name;
        EXPECT_EQ(read_file(dir / "tundo.conf"), f.rewritten) << f.name;
    }
}

} // namespace
