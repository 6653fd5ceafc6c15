/*
 * Checks what set_up_level leaves in the shared global state and on the screen. player_at wipes
 * that state before each call, and a test then sets the fields its case needs. Where a challenge
 * stage may come up, a ScriptedKeys has to exist before set_up_level runs: it feeds the keys the
 * stage waits for and reads the banner while the call is still under way.
 */
#include "flow/set_up_level.h"
#include "game/state.h"
#include "machine/screen.h"
#include "machine/screen_state.h"
#include "scripted_keys.h"
#include "stages/challenge_stage.h"
#include "text_cells.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The fresh GameState must come first, as it would undo anything set before it. max_time falls
// with the difficulty: 5 gives (10 - 5) * 5 + 25 = 50, and 9 gives 30.
void player_at(double level, int difficulty, double streak = 0, double time_scale = 1) {
    state = GameState{};
    set_screen_mode();
    state.current_player = 1;
    state.time_scale = time_scale;
    PlayerRow& row = player();
    row.level = level;
    row.difficulty = difficulty;
    row.time_weight = 13 - difficulty;
    row.max_time = std::floor(((10 - difficulty) * 5 + 25) * time_scale);
    row.win_streak = streak;
}

TEST(SetUpLevel, TimeLimitsGrowWithTheStreakUpToTheirCaps) {
    // Difficulty, streak, expected limit. Each win adds time_weight: at difficulty 5 the limits go
    // from 28 up by 8, so a streak of 3 would make 52 but stops at max_time, 50. At difficulty 1 a
    // streak of 2 would make 68, below max_time's 70, and stops at 60.
    const int cases[][3] = {{1, 0, 44}, {1, 1, 56}, {1, 2, 60}, {1, 3, 60}, {5, 0, 28}, {5, 1, 36},
                            {5, 3, 50}, {5, 4, 50}, {9, 0, 12}, {9, 1, 16}, {9, 3, 24}, {9, 5, 30}};
    for (auto [difficulty, streak, limit] : cases) {
        player_at(1, difficulty, streak);
        set_up_level();
        EXPECT_EQ(state.time_limit, limit) << difficulty << " " << streak;
        EXPECT_EQ(player().time_left, 0);
    }
    player_at(1, 1, 9, 3.0); // a slow machine still gets at most a minute
    set_up_level();
    EXPECT_EQ(state.time_limit, 60);
    player_at(1, 9, 0, 1.5);
    set_up_level();
    EXPECT_EQ(state.time_limit, 18);
}

TEST(SetUpLevel, PracticeGetsTwoMinutesAndItsCaption) {
    player_at(1, 0);
    state.play_mode = 5;
    set_up_level();
    EXPECT_EQ(state.time_limit, 120);
    EXPECT_EQ(text_row(10).substr(32, 14), "Practice  Mode");
}

TEST(SetUpLevel, BoxesTailHeartsScoreAndPalette) {
    const double cases[][3] = {{1, 27, 60}, {12, 16, 720}, {40, 16, 2290}};
    for (auto [level, box, tail] : cases) {
        player_at(level, 5);
        player().field(backwards_land) = 1; // level 40's stage already played
        player().hearts = 20;
        player().score = -40;
        state.tail_x[5] = 7;
        set_up_level();
        EXPECT_EQ(state.box_size, box);
        EXPECT_EQ(state.tail_length, tail);
        EXPECT_EQ(state.hearts_text, std::string(14, '\3'));
        EXPECT_EQ(player().score, 0);
        EXPECT_EQ(state.tail_x[5], 0);
        EXPECT_EQ(state.turn_count, 0);
        EXPECT_EQ(current_palette()[1].red, 55);
        EXPECT_EQ(current_palette()[15].green, 0);
        EXPECT_EQ(current_text_color(), 14);
    }
}

// A due stage runs between its banner and the level: the test lets it run out of time, declines
// to save and goes on.
TEST(SetUpLevel, EachChallengeStageComesOnceAndTheChameleonEveryTenthLevelFromNinety) {
    struct Case {
        double level;
        double played_before;
        bool due;
    };
    const Case cases[] = {{10, 0, true},  {10, 1, false}, {15, 0, false}, {20, 0, true},
                          {80, 0, true},  {90, 0, true},  {100, 1, true}, {100, 2, false},
                          {100, 0, true}, {110, 1, true}, {95, 0, false}, {85, 0, false}};
    for (const Case& c : cases) {
        player_at(c.level, 5);
        // Levels 10 to 80 have stages 9 to 16. A level between the tens is given the stage below
        // it, 15 giving 9, so that its count can be seen to stay as it was.
        const int stage = c.level >= 90 ? chameleon : int(c.level / 10) + 8;
        player().field(stage) = c.played_before;
        // A mark that must survive on levels without a stage. Level 100 with two plays still
        // replaces it, though nothing is due.
        state.special_stage = 3;
        // Declared before keys, whose action writes to it by reference.
        std::string banner_row;
        ScriptedKeys keys({{1 * seconds, "", [&] { banner_row = text_row(10); }},
                           {60 * seconds, "n"},
                           {70 * seconds, "y"}});
        set_up_level();
        EXPECT_EQ(player().field(stage), c.played_before + (c.due ? 1 : 0)) << c.level;
        const bool banner = banner_row.find("CHALLENGE  STAGE") != std::string::npos;
        EXPECT_EQ(banner, c.due) << c.level;
        const bool challenge_level = c.level != 15 && c.level != 95 && c.level != 85;
        EXPECT_EQ(state.special_stage, challenge_level ? stage : 3) << c.level;
    }
    player_at(60, 5);
    std::string name_row;
    ScriptedKeys keys({{1 * seconds, "", [&] { name_row = text_row(12); }},
                       {60 * seconds, "n"},
                       {70 * seconds, "y"}});
    set_up_level();
    EXPECT_EQ(name_row.substr(26, 25), "You Could End Up Anywhere");
}

} // namespace
