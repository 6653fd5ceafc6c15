// The new player's row and the difficulty box, with keys pressed over the game-type menu.
#include "flow/difficulty.h"
#include "flow/menu_parts.h"
#include "menu_keys.h"

#include <cmath>

namespace {

const std::string up = extended_key(scan_up);
const std::string shift_alone = "";

class Difficulty : public testing::Test {
  protected:
    // Tests with several cases call this again to start each from a new state. The player number
    // is set before reset_player, which clears the row of the current player only.
    void SetUp() override {
        state = GameState{};
        set_screen_mode();
        set_text_color(14);
        state.current_player = 1;
        state.time_scale = 1.0269717f; // as the calibration finds a fast machine
        reset_player();
    }
    // Returns the screens in order of the presses: shots[0] shows the entry prompt before the
    // first key, shots[1] what that key led to.
    static std::vector<ScreenShot> choose(std::vector<Press> presses) {
        return run_with_keys(select_difficulty, std::move(presses));
    }
};

TEST_F(Difficulty, ANewPlayerStartsOnLevelOneWithTenLivesAndNothingElse) {
    state.current_player = 2;
    // Every field gets a value of its own, such as 204 for field 4 of player 2, so a field left
    // alone or a write to the wrong row shows up.
    for (int p = 0; p <= 2; ++p)
        for (int k = 1; k <= player_fields; ++k) state.PlayerTable[p].field(k) = 100 * p + k;
    reset_player();
    for (int k = 1; k <= player_fields; ++k) {
        EXPECT_EQ(state.PlayerTable[2].field(k), k == 1 ? 1 : k == 4 ? 10 : 0) << k;
        EXPECT_EQ(state.PlayerTable[1].field(k), 100 + k) << k;
        EXPECT_EQ(state.PlayerTable[0].field(k), k) << k;
    }
}

TEST_F(Difficulty, TheBoxReplacesTheLowerPartOfTheGameTypeMenu) {
    state.current_player = 2;
    reset_player();
    // The menu must be on the screen first, or the checks for erased items and frame would pass on
    // a black screen.
    draw_game_type_menu();
    const std::vector<ScreenShot> shots = choose(keys_in_turn({"5", "y"}));
    ASSERT_GE(shots.size(), 2u);
    const ScreenShot& entry = shots[0];
    EXPECT_EQ(entry.text(17, 26, 29), "         PLAYER  2           ");
    EXPECT_EQ(entry.text(19, 26, 29), "   Select Difficulty Level   ");
    EXPECT_EQ(entry.text(21, 26, 29), "   Difficulty: 0             ");
    EXPECT_EQ(entry.text(22, 26, 29), std::string(29, ' ')) << "the letter B and its item erased";
    EXPECT_EQ(entry.text(24, 26, 29), std::string(29, ' ')) << "the cancel item erased";
    EXPECT_EQ(entry.text(25, 23, 35), " Input desired difficulty: (1 - 9) ");
    // Column 29 holds the "D" of "Difficulty", after the three spaces that start at column 26.
    EXPECT_EQ(entry.colour(21, 29), 14);
    EXPECT_EQ(entry.colour(25, 24), 14);
    for (auto [x, y] : {std::pair{195, 250}, {440, 358}, {300, 358}, {300, 275}})
        EXPECT_EQ(entry.pixels[y * screen_width + x], 12) << x << "," << y;
    for (auto [x, y] : {std::pair{195, 380}, {440, 380}, {195, 405}, {440, 405}})
        EXPECT_EQ(entry.pixels[y * screen_width + x], 0) << "the old frame " << x << "," << y;

    const ScreenShot& question = shots[1];
    EXPECT_EQ(question.text(21, 29, 16), "Difficulty: 5   ");
    EXPECT_EQ(question.text(25, 24, 33), "      Is this OK?  (Y or N)      ");
    EXPECT_EQ(state.PlayerTable[2].difficulty, 5);
    EXPECT_EQ(current_text_color(), 14);
}

TEST_F(Difficulty, EachDifficultySetsItsWeightsAndTheLargestTimeLimit) {
    // 50 x 1.16 as a single is 57.9999983; stored first it would be 58.
    const float scale = 1.16f;
    // For difficulty 5 the weights are 5 - 0.5 = 4.5 and 13 - 5 = 8, and the time is 75 - 25 = 50.
    // The scaled time is rounded down: 70 x 1.16 = 81.2 gives 81.
    const struct {
        int difficulty;
        double score_weight, time_weight, max_time_at_1, max_time_at_scale;
    } cases[] = {{1, 0.5, 12, 70, 81}, {2, 1.5, 11, 65, 75}, {3, 2.5, 10, 60, 69},
                 {4, 3.5, 9, 55, 63},  {5, 4.5, 8, 50, 57},  {6, 5.5, 7, 45, 52},
                 {7, 6.5, 6, 40, 46},  {8, 7.5, 5, 35, 40},  {9, 8.5, 4, 30, 34}};
    for (const auto& c : cases)
        for (float time_scale : {1.0f, scale}) {
            // SetUp also puts back its own time_scale, so the one under test has to be set after
            // it.
            SetUp();
            state.time_scale = time_scale;
            choose(keys_in_turn({std::to_string(c.difficulty), "y"}));
            const PlayerRow& row = player();
            EXPECT_EQ(row.difficulty, c.difficulty);
            EXPECT_EQ(row.score_weight, c.score_weight) << c.difficulty;
            EXPECT_EQ(row.time_weight, c.time_weight) << c.difficulty;
            EXPECT_EQ(row.max_time, time_scale == 1 ? c.max_time_at_1 : c.max_time_at_scale)
                << c.difficulty << " at " << time_scale;
            EXPECT_EQ(row.level, 1);
            EXPECT_EQ(row.lives, 10);
        }
}

TEST_F(Difficulty, KeysOtherThanOneToNineLeaveThePromptWaiting) {
    double held = -1;
    std::vector<Press> presses = keys_in_turn({"0", "x", " ", up, shift_alone, "5", "y"});
    // An entry without a key, placed between the fifth key and "5", only runs its callback. It
    // reads the difficulty while the prompt is still waiting; after the run it would be too late,
    // as "5" has set it.
    presses.insert(presses.begin() + 5,
                   {presses[4].after_ns + 200 * ms, {}, [&] { held = player().difficulty; }});
    const std::vector<ScreenShot> shots = choose(std::move(presses));
    ASSERT_GE(shots.size(), 6u);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(shots[i].pixels, shots[0].pixels) << "the prompt unchanged before key " << i;
    EXPECT_EQ(held, 0);
    EXPECT_EQ(player().difficulty, 5);
}

TEST_F(Difficulty, NoSendsBackToTheEntryWithTheRejectedValuesKept) {
    double held_difficulty = -1, held_weight = -1;
    std::vector<Press> presses = keys_in_turn({"5", "N", "3", "\r"});
    // Reads the row between "N" and "3", the only moment when the rejected values can be seen
    // before the new choice replaces them.
    presses.insert(presses.begin() + 2, {presses[1].after_ns + 200 * ms, {}, [&] {
                                             held_difficulty = player().difficulty;
                                             held_weight = player().score_weight;
                                         }});
    const std::vector<ScreenShot> shots = choose(std::move(presses));
    ASSERT_GE(shots.size(), 4u);
    // The entry that only runs a callback has a screen of its own, so shots[3] is the one before
    // "3": the prompt is back and still shows the 5.
    EXPECT_EQ(shots[3].text(25, 24, 33), "Input desired difficulty: (1 - 9)");
    EXPECT_EQ(shots[3].text(21, 29, 16), "Difficulty: 5   ");
    EXPECT_EQ(held_difficulty, 5);
    EXPECT_EQ(held_weight, 4.5);
    const PlayerRow& row = player();
    EXPECT_EQ(row.difficulty, 3);
    EXPECT_EQ(row.score_weight, 2.5);
    EXPECT_EQ(row.time_weight, 10);
    // 60 x 1.0269717 is about 61.6, so the limit is 61.
    EXPECT_EQ(row.max_time, std::floor(60 * state.time_scale));
}

TEST_F(Difficulty, OnlyNOrLowerNRejectsAndShiftAloneIsNoAnswer) {
    // A rejected 7 needs a second choice, so the final difficulty tells the outcomes apart: 7 if
    // the answer accepted it, 2 if it was turned down.
    const struct {
        std::vector<std::string> keys;
        double difficulty;
    } cases[] = {
        {{"7", "y"}, 7},
        {{"7", "Y"}, 7},
        {{"7", "\r"}, 7},
        {{"7", " "}, 7},
        {{"7", "x"}, 7},
        {{"7", up}, 7},
        {{"7", "n", "2", "y"}, 2},
        {{"7", "N", "2", "y"}, 2},
        {{"7", shift_alone, "n", "2", "y"}, 2},
    };
    for (const auto& c : cases) {
        SetUp();
        choose(keys_in_turn(c.keys));
        EXPECT_EQ(player().difficulty, c.difficulty) << c.keys[1];
        // An answer taken too early would end the selection and leave later keys, such as "2" and
        // "y", unread.
        EXPECT_EQ(poll_key(), "") << "every key taken";
    }
}

} // namespace
