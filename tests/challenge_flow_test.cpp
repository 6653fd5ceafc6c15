// A challenge stage as a player meets it: a saved game continued at level 10 runs the stage before
// the level, and its last question decides whether the level is played at all.
#include "run_helpers.h"
#include "saved_game_fixture.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct Answer {
    const char* key;
    bool plays_the_level;
};

void PrintTo(const Answer& answer, std::ostream* out) {
    *out << "answer " << answer.key;
}

class ContinueAfterTheStage : public testing::TestWithParam<Answer> {};

TEST_P(ContinueAfterTheStage, DecidesWhetherTheLevelIsPlayed) {
    const Answer answer = GetParam();
    TempDir dir;
    write_file(dir / "tundo44.fil", saved_at_level_ten());
    // Load the game; the banner; the stage runs out of time; no save; the answer.
    const RunResult run = run_game_script(
        dir, std::string("wait 2\npress a\nwait 0.5\npress b\nwait 0.5\npress p\nwait 1\n"
                         "text banner\nwait 4\ntext stage\nstate stage\nwait 30\npress n\n"
                         "wait 1\ntext question\npress ") +
                 answer.key + "\nwait 1\ntext after\nstate after\n");
    ASSERT_EQ(run.status, 0) << run.err;

    EXPECT_EQ(text_row(dir, "banner", 10).substr(31, 16), "CHALLENGE  STAGE");
    EXPECT_EQ(text_row(dir, "banner", 12).substr(25, 27), "Invasion of the Green Boxes");
    EXPECT_EQ(text_row(dir, "stage", 26).substr(0, 13), "Time to beat:");
    EXPECT_EQ(state_number(read_file(dir / "stage.json"), "special_stage"), 9);
    EXPECT_EQ(text_row(dir, "question", 27).substr(15, 48),
              "Would you like to continue your game?   (Y or N)");

    if (answer.plays_the_level) {
        EXPECT_NE(text_row(dir, "after", 12).find("LEVEL  10"), std::string::npos);
        const std::string after = read_file(dir / "after.json");
        EXPECT_EQ(state_number(after, "lives"), 10);
        EXPECT_EQ(state_number(after, "score"), 2000) << "a lost stage costs nothing";
        EXPECT_EQ(state_number(after, "level"), 10);
    } else {
        // The player's game is over: no level card, the menu again.
        EXPECT_NE(text_row(dir, "after", 17).find("Select Game Option"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ContinueAfterTheStage,
                         testing::Values(Answer{"N", false}, Answer{"n", false}, Answer{"Y", true},
                                         Answer{"x", true}),
                         [](const testing::TestParamInfo<Answer>& info) {
                             const char key = info.param.key[0];
                             return std::string(key == 'x'          ? "OtherKey"
                                                : std::isupper(key) ? "Capital"
                                                                    : "Small") +
                                    char(std::toupper(key));
                         });

} // namespace
