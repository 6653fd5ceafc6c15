// What a file offered in place of a data file holds, told before it replaces the game's own:
// the web page asks the player with these words (web/tundo_page.js).
#include "store/data_file_summary.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// One file's bytes with the words expected from each of the two summaries.
struct Case {
    const char* name;
    std::string bytes;
    const char* top_ten;
    const char* saved_games;
};

// Ten entries of three lines each: a name, a score and a third number. Scores fall by 1250 a
// place, from 12500 for P1 to 1250 for P10, and places past `places` get a dash and two zeros.
std::string board_of(int places) {
    std::string text;
    for (int place = 1; place <= 10; ++place)
        text += place <= places ? "P" + std::to_string(place) + "\r\n " +
                                      std::to_string((11 - place) * 1250) + " \r\n 5 \r\n"
                                : "-\r\n0\r\n0\r\n";
    return text;
}

// A count of 1, the description, then 32 lines of numbers; a reader must take exactly that many
// for the file to end cleanly.
std::string one_game(const std::string& description) {
    std::string text = " 1 \r\n" + description + "\r\n 1 \r\n";
    for (int field = 1; field <= 30; ++field) text += " 1 \r\n";
    return text + " 1 \r\n";
}

// The first two entries of a full board take 18 bytes each, so a cut at 40 keeps both and only the
// name line of the third. The picture's length is given as 16 because its header holds zero bytes,
// at which a plain literal would end.
const Case cases[] = {
    {"full board", board_of(10), "10 of 10 places taken, the best 12500 by P1",
     "this is not a TUNDO saved games file"},
    {"board of three", board_of(3), "3 of 10 places taken, the best 12500 by P1",
     "this is not a TUNDO saved games file"},
    {"empty board", board_of(0), "no place taken", "this is not a TUNDO saved games file"},
    {"board cut short", board_of(10).substr(0, 40),
     "2 of 10 places taken, the best 12500 by "
     "P1; some of it cannot be read",
     "this is not a TUNDO saved games file"},
    {"picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(3000, '\x7f'),
     "this is not a TUNDO scoreboard", "this is not a TUNDO saved games file"},
    {"one saved game", one_game("Into the dark"), "this is not a TUNDO scoreboard",
     "1 saved game, the first \u201cInto the dark\u201d"},
    {"no saved game", " 0 \r\n", "this is not a TUNDO scoreboard", "no saved game"},
    {"saved game and more", one_game("Mine") + "stray\r\n", "this is not a TUNDO scoreboard",
     "1 saved game, the first \u201cMine\u201d; some of it cannot be read"},
};

// Both summaries get the same bytes, each from a stream of its own, since reading uses a stream
// up.
TEST(DataFileSummary, SaysWhatTheGameReadsOfIt) {
    for (const Case& c : cases) {
        std::istringstream board(c.bytes);
        EXPECT_EQ(top_ten_summary(board), c.top_ten) << c.name;
        std::istringstream games(c.bytes);
        EXPECT_EQ(saved_games_summary(games), c.saved_games) << c.name;
    }
}

} // namespace
