/*
 * Checks the number type the game state is built from, the two ways of reaching a player's fields,
 * and the state's defaults and JSON text. Single stores a float but calculates in double, so
 * results depend on when a value is stored. The last two tests write to the global state that
 * other code shares, so they put back what they rely on or changed: the current player in one, the
 * whole state in the other.
 */
#include "game/state.h"
#include "game/state_json.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(Single, ArithmeticRunsInDoubleAndIsNarrowedWhenStored) {
    const Single seven_tenths = 0.7;
    EXPECT_EQ(seven_tenths.value, 0.7f);
    // In double 0.7f * 10 is 6.99999988..., which floor takes down; narrowed it is 7.
    EXPECT_EQ(std::floor(seven_tenths * 10), 6);
    // Floats between 4 and 8 lie about 4.8e-7 apart, so 6.99999988 is stored as its nearest
    // neighbour, 7.
    const Single stored = seven_tenths * 10;
    EXPECT_EQ(stored.value, 7.0f);
    Single score = 16777216;
    // 16777217 lies midway between the floats 16777216 and 16777218, and the tie goes to the even
    // one, the old value.
    score += 1; // beyond single precision: the store rounds back
    EXPECT_EQ(score.value, 16777216.0f);
    EXPECT_TRUE(seven_tenths < 0.7); // the comparison sees 0.69999998...
}

TEST(Single, IndicesRoundHalfToEven) {
    // Rounding halves away from zero would give 3 for 2.5 and -1 for -0.5.
    const std::pair<double, int> cases[] = {{2.5, 2},    {3.5, 4},    {-0.5, 0},
                                            {1.4999, 1}, {1.5001, 2}, {2300, 2300}};
    for (auto [value, index] : cases) EXPECT_EQ(index_of(value), index) << value;
}

TEST(PlayerTable, FieldsByNameAndByNumberAreTheSame) {
    PlayerRow row;
    // Numbers start at 1, and each field gets a different value, so two swapped fields would show
    // up.
    for (int n = 1; n <= player_fields; ++n) row.field(n) = n * 10;
    // The arrays are checked at both ends: challenge_played fills 9 to 17 and unnamed 18 to 24.
    const std::pair<Single*, int> named[] = {{&row.level, 1},
                                             {&row.wins, 2},
                                             {&row.losses, 3},
                                             {&row.lives, 4},
                                             {&row.time_left, 5},
                                             {&row.score, 6},
                                             {&row.hearts, 7},
                                             {&row.hearts_used, 8},
                                             {&row.challenge_played[0], 9},
                                             {&row.challenge_played[8], 17},
                                             {&row.unnamed[0], 18},
                                             {&row.unnamed[6], 24},
                                             {&row.difficulty, 25},
                                             {&row.score_weight, 26},
                                             {&row.time_weight, 27},
                                             {&row.max_time, 28},
                                             {&row.win_streak, 29},
                                             {&row.time_protected, 30}};
    for (auto [field, number] : named) EXPECT_EQ(*field, number * 10) << number;
}

TEST(GameState, StartsAtZeroWithFullTailArraysAndPlayerIsTheCurrentRow) {
    GameState fresh;
    // Indices 0 to 2300 are valid, hence 2301 elements.
    EXPECT_EQ(fresh.tail_x.size(), 2301u);
    EXPECT_EQ(fresh.tail_y[2300], 0);
    EXPECT_EQ(fresh.PlayerTable[2].difficulty, 0);
    EXPECT_TRUE(fresh.hearts_text.empty());
    state.current_player = 2;
    player().score = 5230;
    EXPECT_EQ(state.PlayerTable[2].score, 5230);
    state.current_player = 0;
}

TEST(GameState, JsonNamesEveryFieldAndTheRowsInFieldOrder) {
    state = GameState{};
    state.PlayerTable[1].score = 1500;
    state.PlayerTable[1].score_weight = 4.5;
    // Built from single characters because a literal "\0H" would end at its zero byte and give an
    // empty string.
    state.key = std::string{'\0', 'H'};
    const std::string json = "{" + state_json_members() + "}";
    // In "fields" the 1500 stands sixth, matching field number 6 for the score, so the list begins
    // with field 1.
    for (const char* name :
         {"\"PlayerTable\": [{\"level\": 0", "\"score\": 1500", "\"score_weight\": 4.5",
          "\"fields\": [0,0,0,0,0,1500,", "\"player_count\"", "\"tail_x\": [0,0",
          "\"key\": \"\\u0000H\"", "\"top_ten_mark\": [0,0]", "\"redraw_time\": 0"})
        EXPECT_NE(json.find(name), std::string::npos) << name;
    state = GameState{};
}

} // namespace
