// How the bot reads the game's state: numbers come out as strtod makes them, whichever way the
// reader takes for them, and every member it keeps lands where it belongs.
#include "bot/json.h"
#include "bot/observation.h"
#include "run_helpers.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// The tokens sit on the edges where a quick way for plain integers could differ from strtod:
// leading zeros, 15 digits against 16, a value past 64 bits, hexadecimal, and 3.0000000000000004,
// the double next above 3.
TEST(BotState, ReadsEveryNumberAsStrtodDoes) {
    for (const char* token : {"0", "-0", "7", "-42", "007", "123456789012345", "-999999999999999",
                              "1234567890123456", "98765432109876543210", "1.5", "-0.25", "2.5",
                              "-2.5", "1e3", "2E-2", "0x1A", "3.0000000000000004", "46241.93"}) {
        SCOPED_TRACE(token);
        const double expected = std::strtod(token, nullptr);
        JsonReader json(token);
        double value = -1;
        ASSERT_TRUE(json.number(value));
        EXPECT_TRUE(json.at_end());
        EXPECT_EQ(value, expected);
        // -0 equals 0 under ==, so only the sign bit shows that the minus was kept.
        EXPECT_EQ(std::signbit(value), std::signbit(expected));
        // An int ends at 2147483647, so larger tokens such as 123456789012345 are tried as doubles
        // only.
        if (std::fabs(expected) > 2e9) continue;
        int whole = 0;
        ASSERT_TRUE(JsonReader(token).whole(whole));
        // lround takes halves away from zero: 2.5 must give 3 and -2.5 must give -3, where cutting
        // off or rounding to even would give 2 and -2.
        EXPECT_EQ(whole, int(std::lround(expected)));
    }
}

TEST(BotState, ReadsOtherValuesAsNumbersAndRefusesBrokenOnes) {
    // Only true counts as 1; strings, arrays, objects and null are read through and give 0, even
    // "12" in quotes. In the rows that are not readable the number is not looked at.
    const struct {
        const char* text;
        bool readable;
        double number;
    } cases[] = {
        {"true", true, 1},       {"false", true, 0},   {"null", true, 0},
        {"\"12\"", true, 0},     {"[1, 2]", true, 0},  {"{\"a\": {\"b\": [3]}}", true, 0},
        {"-", false, 0},         {"tru", false, 0},    {"[1,]", false, 0},
        {"{\"a\" 1}", false, 0}, {"\"open", false, 0}, {"1 2", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        JsonReader json(c.text);
        double value = -1;
        // Text left over counts as a refusal too: "1 2" starts with a good number, and at_end is
        // there to catch the rest.
        const bool read = json.number(value) && json.at_end();
        EXPECT_EQ(read, c.readable);
        if (c.readable) {
            EXPECT_EQ(value, c.number);
        }
    }
}

// One state mixes whole numbers, fractions, a boolean, escapes and nested arrays such as palette,
// which no expectation reads but which must not disturb the members after it.
TEST(BotState, KeepsWhatItReadsOfTheStateAndZeroForWhatIsMissing) {
    TempDir dir;
    write_file(dir / "s.json",
               R"({"PlayerTable": [{"level": 12, "wins": 11, "losses": 1, "lives": 3,
                   "hearts": 2, "score": 1234.5, "fields": [1, 2]},
                  {"level": 4, "lives": 2.5}, {"level": 99}],
                 "snake_x": 313, "snake_y": true, "step_x": -1, "tail_x": [0, 320, 319.6],
                 "tail_y": [0, 394, 394], "tail_length": 2, "tail_head": 1, "tail_end": 2,
                 "window_left": 298, "window_right": 342, "special_stage": 17,
                 "time_limit": 51, "elapsed": 2.25, "stage_bonus": 1, "palette": [[0, 0, 0]],
                 "key": "\u0000H\n", "hearts_text": "\u0003"})");
    GameView view;
    ASSERT_TRUE(read_game_view(dir / "s.json", view));
    EXPECT_EQ(view.snake_x, 313);
    EXPECT_EQ(view.snake_y, 1);
    EXPECT_EQ(view.step_x, -1);
    // step_y is not in the text, so this is the zero for a missing member; current_player below is
    // another.
    EXPECT_EQ(view.step_y, 0);
    // 319.6 is rounded to 320, not cut to 319, and the zero in front keeps its place, so indices
    // match those of the state.
    EXPECT_EQ(view.tail_x, (std::vector<int>{0, 320, 320}));
    EXPECT_EQ(view.tail_y, (std::vector<int>{0, 394, 394}));
    EXPECT_EQ(view.tail_length, 2);
    EXPECT_EQ(view.tail_head, 1);
    EXPECT_EQ(view.tail_end, 2);
    EXPECT_EQ(view.window_left, 298);
    EXPECT_EQ(view.window_right, 342);
    EXPECT_EQ(view.special_stage, 17);
    EXPECT_EQ(view.current_player, 0);
    EXPECT_EQ(view.time_limit, 51);
    EXPECT_EQ(view.elapsed, 2.25);
    EXPECT_EQ(view.stage_bonus, 1);
    // The length is given because the key begins with a zero byte, at which a plain C string would
    // end.
    EXPECT_EQ(view.key, std::string("\0H\n", 3));
    // The first object of PlayerTable belongs to players[1], not players[0].
    EXPECT_EQ(view.players[1].level, 12);
    EXPECT_EQ(view.players[1].wins, 11);
    EXPECT_EQ(view.players[1].losses, 1);
    EXPECT_EQ(view.players[1].lives, 3);
    EXPECT_EQ(view.players[1].hearts, 2);
    EXPECT_EQ(view.players[1].score, 1234.5);
    EXPECT_EQ(view.players[2].level, 4);
    // 2.5 lives round up to 3, by the same rule as whole numbers elsewhere.
    EXPECT_EQ(view.players[2].lives, 3);
    EXPECT_EQ(view.players[2].score, 0);

    // A state that breaks off leaves the view as it was.
    write_file(dir / "s.json", R"({"snake_x": 5, "snake_y": )");
    EXPECT_FALSE(read_game_view(dir / "s.json", view));
    // The text gives snake_x as 5 before it breaks off, so 313 shows that members read before the
    // break do not reach the view.
    EXPECT_EQ(view.snake_x, 313);
}

} // namespace
