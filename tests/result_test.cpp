/*
 * Checks what the end of a level does to the player's row, the global `state`, the screen and the
 * tune queue: a win, a loss, a heart earned and the game over. Each test puts known numbers into
 * `state` and the row `player()` gives, then sets up its keys before the call, since the call
 * itself waits for them in emulated time. KeysWithShots also keeps the screen as it stood at each
 * scripted moment, because the screen is usually blank again by the time the call returns. A
 * LevelRun carries a newly earned heart from the award check to the fanfare that shows it.
 */
#include "game/number_text.h"
#include "play/level_clock.h"
#include "play/result.h"
#include "play_screen.h"
#include "run_helpers.h"

#include <filesystem>

namespace {

// A level won with 20 seconds left (28 - 8) and 10 turns made. A snake_y of 2 is a win through the
// window; above 3 it would be the bonus box. Several expected scores and times below rest on these
// numbers, so a change here changes them too.
class Win : public LevelPlay {
  protected:
    void SetUp() override {
        LevelPlay::SetUp();
        state.snake_y = 2;
        state.time_limit = 28;
        state.elapsed = 8;
        state.turn_count = 10;
    }
    LevelRun run;
};

TEST_F(Win, RaisesTheLevelAndShowsTheResultUntilAKey) {
    KeysWithShots keys({{3 * seconds, "k"}});
    level_won(run);
    const PlayerRow& row = player();
    EXPECT_EQ(row.level, 2);
    EXPECT_EQ(row.wins, 1);
    EXPECT_EQ(row.win_streak, 1);
    EXPECT_EQ(row.time_left, 20);
    // floor((20/65 + 10/40) x 4.5 x 120 x 1 / 2) = floor(150.58)
    EXPECT_EQ(row.score, 150);
    // The key that ended the wait stays in `state.key`, and play_mode 0 means the game goes on to
    // the next level.
    EXPECT_EQ(state.key, "k");
    EXPECT_EQ(state.play_mode, 0);
    EXPECT_TRUE(tune_queued(keys.sounds, won_tune));
    EXPECT_FALSE(tune_queued(keys.sounds, bonus_box_tune));
    EXPECT_TRUE(ScreenShot::now().blank());

    ASSERT_EQ(keys.shots.size(), 1u);
    const ScreenShot& shown = keys.shots[0];
    // `rows` counts from 0, while `text` and `colour` count screen rows from 1: `rows[28]` and
    // `colour(29, ...)` are the same line. Columns are numbered alike in both.
    EXPECT_EQ(shown.rows[25], row_with({{48, "Wins:   1 "}}));
    EXPECT_EQ(shown.rows[26], row_with({{27, "YOU WIN!!"}, {63, "Score: 150  "}}));
    EXPECT_EQ(shown.rows[27], row_with({{23, "Proceed to level 2 "}, {48, "Life:   10 "}}));
    EXPECT_EQ(shown.rows[28], row_with({{24, "Press any key..."}, {76, "Quit"}}));
    EXPECT_EQ(shown.colour(29, 24), 12);
    // Only the Q of "Quit" is highlighted, as the key to press: column 76 has colour 12 and column
    // 77 is back to 14.
    EXPECT_EQ(shown.colour(29, 76), 12);
    EXPECT_EQ(shown.colour(29, 77), 14);
}

// The gain is (time left / 65 + turns / 40) x score_weight x 120 x weight / 2, rounded down with
// the score. The second case gives 30/65 x 0.5 x 120 x 3 / 2 = 41.5, so 1000 becomes 1041. The
// third gives -190/65 x 4.5 x 120 x 1 / 2, about -789, which would take 100 below 0.
TEST_F(Win, ScoresTheTimeLeftAndTheTurnsByTheWinsUpToTheLevelWon) {
    const struct {
        double level, wins, score_weight, time_limit, elapsed, turns, score, scored;
    } cases[] = {
        {1, 0, 4.5, 28, 8, 10, 0, 150},
        // ten wins at level 3: the weight is the level, 3
        {3, 9, 0.5, 30, 0, 0, 1000, 1041},
        // far over time the gain is negative, and the score stops at 0
        {1, 0, 4.5, 10, 200, 0, 100, 0},
    };
    state.sound_on = 0;
    for (const auto& c : cases) {
        PlayerRow& row = player();
        row.level = c.level;
        row.wins = c.wins;
        row.score_weight = c.score_weight;
        row.score = c.score;
        state.time_limit = c.time_limit;
        state.elapsed = c.elapsed;
        state.turn_count = c.turns;
        ScriptedKeys keys({{3 * seconds, "k"}});
        level_won(run);
        EXPECT_EQ(row.score, c.scored) << c.level << " " << c.wins;
        EXPECT_EQ(row.level, c.level + 1);
        // The weight counts the win just made but is capped by the level as it was before the win
        // raised it: 9 + 1 wins at level 3 weigh 3, not 4.
        EXPECT_EQ(state.progress_weight, std::min(c.wins + 1, c.level));
    }
}

// The border lies between 3 and 4. Both ways count as a win and lengthen the streak, but the bonus
// box leaves the row's time_left alone, so the 7 set beforehand survives, where the window stores
// the 20 seconds left.
TEST_F(Win, ALowBonusBoxCountsAsTheWindowAndAHigherOneLeadsToTheBonusStage) {
    for (double y : {2, 3, 4, 200}) {
        // Sets the row back for each height; without it the wins and the streak would add up from
        // one pass to the next.
        SetUp();
        state.snake_y = y;
        player().time_left = 7;
        KeysWithShots keys({{1 * seconds, ""}, {2 * seconds, "k"}});
        level_won(run);
        const bool bonus = y > 3;
        EXPECT_EQ(player().wins, 1);
        EXPECT_EQ(player().win_streak, 1);
        EXPECT_EQ(player().time_left, bonus ? 7 : 20) << y;
        EXPECT_EQ(tune_queued(keys.sounds, bonus_box_tune), bonus) << y;
        ASSERT_FALSE(keys.shots.empty());
        EXPECT_EQ(keys.shots[0].rows[27],
                  bonus ? row_with({{20, "Prepare for Bonus Stage"}})
                        : row_with({{23, "Proceed to level 2 "}, {48, "Life:   10 "}}))
            << y;
    }
}

// Practice counts the win and the streak but leaves the level at 1 and time_left at 0. No key is
// scripted, so the call has to return by itself, after a pause of at least 3 seconds.
TEST_F(Win, InPracticeEndsTheGameSectionAtOnce) {
    state.play_mode = 5;
    player().score_weight = 0;
    ScriptedKeys keys({});
    const std::int64_t started = emulated_ns();
    level_won(run);
    EXPECT_EQ(player().level, 1);
    EXPECT_EQ(player().wins, 1);
    EXPECT_EQ(player().win_streak, 1);
    EXPECT_EQ(player().score, 0);
    EXPECT_EQ(player().time_left, 0);
    EXPECT_GE(emulated_ns() - started, 3 * seconds);
    EXPECT_TRUE(ScreenShot::now().blank());
}

// The win's 150 points lift 9990 to 10140, past the first ten thousand, which earns the heart. The
// fanfare blinks for about 3 seconds first, so the key comes at 7 seconds instead of 3.
TEST_F(Win, AHeartEarnedBlinksBeforeTheKeyIsRead) {
    player().score = 9990;
    KeysWithShots keys({{7 * seconds, "k"}});
    level_won(run);
    EXPECT_EQ(player().score, 10140);
    EXPECT_EQ(player().hearts, 1);
    EXPECT_EQ(state.hearts_text, "\3");
    // The fanfare clears the mark, so the same heart is not celebrated again after the next level.
    EXPECT_EQ(run.new_heart, 0);
    EXPECT_TRUE(tune_queued(keys.sounds, heart_fanfare_tune));
    ASSERT_EQ(keys.shots.size(), 1u);
    EXPECT_EQ(keys.shots[0].text(28, 63, 2), "\3 ");
    EXPECT_EQ(keys.shots[0].colour(28, 63), 12);
}

// Only y or Y ends the game, by setting play_mode to 5; another key, such as x, counts as no. The
// level is already raised when the question is asked, so it is 2 whatever the answer.
TEST_F(Win, QuitAfterTheWinEndsTheGameOnYes) {
    const std::pair<const char*, double> answers[] = {{"y", 5}, {"Y", 5}, {"n", 0}, {"x", 0}};
    for (auto [answer, play_mode] : answers) {
        SetUp();
        KeysWithShots keys({{3 * seconds, "Q"}, {4 * seconds, answer}});
        level_won(run);
        EXPECT_EQ(state.play_mode, play_mode) << answer;
        EXPECT_EQ(player().level, 2) << answer;
        ASSERT_EQ(keys.shots.size(), 2u);
        EXPECT_EQ(keys.shots[1].text(29, 15, 49),
                  "Are you sure you want to quit the game?  (Y or N)");
    }
}

// A player in mid-game with a streak of 3 and 9 seconds stored from an earlier win, so that a loss
// has something to clear in both fields.
class Loss : public LevelPlay {
  protected:
    void SetUp() override {
        LevelPlay::SetUp();
        state.time_limit = 30;
        PlayerRow& row = player();
        row.level = 3;
        row.wins = 1;
        row.lives = 5;
        row.score = 1000;
        row.win_streak = 3;
        row.time_left = 9;
    }
    LevelRun run;
};

// One loss takes a life and a level, ends the streak, clears the stored time and also resets
// blocked_up, which would otherwise carry over into the next level.
TEST_F(Loss, CostsALifeALevelAndPointsAndWaitsForAKey) {
    state.blocked_up = 1;
    KeysWithShots keys({{5 * seconds, "k"}});
    level_lost(run);
    const PlayerRow& row = player();
    EXPECT_EQ(row.lives, 4);
    EXPECT_EQ(row.losses, 1);
    EXPECT_EQ(row.level, 2);
    EXPECT_EQ(row.win_streak, 0);
    EXPECT_EQ(row.time_left, 0);
    EXPECT_EQ(row.score, 815); // floor(1000 - 4.5 x 1 x 41)
    EXPECT_EQ(state.blocked_up, 0);
    EXPECT_EQ(state.play_mode, 0);
    EXPECT_TRUE(tune_queued(keys.sounds, lost_tune));
    EXPECT_TRUE(ScreenShot::now().blank());

    ASSERT_EQ(keys.shots.size(), 1u);
    const ScreenShot& shown = keys.shots[0];
    EXPECT_EQ(shown.rows[26], row_with({{14, " 30 "}, {48, "Losses: 1 "}, {63, "Score: 815  "}}));
    EXPECT_EQ(shown.rows[27], row_with({{27, "You lose!!"}, {48, "Life:   4 "}}));
    EXPECT_EQ(shown.rows[28], row_with({{25, "Press any key..."}, {76, "Quit"}}));
    EXPECT_EQ(shown.colour(29, 25), 12);
    EXPECT_EQ(shown.colour(29, 76), 12);
    EXPECT_EQ(shown.colour(28, 27), 14);
}

// The cost is score_weight x weight x 41, where the weight is the wins, at least 1 and at most the
// level. Five wins at level 2 with 8.5 cost 8.5 x 2 x 41 = 697, so 10000 becomes 9303; two wins at
// level 5 with 0.5 cost 41, so 100 becomes 59. The level drops by one but not below 1.
TEST_F(Loss, CostsPointsByTheWinsUpToTheLevelNeverBelowZero) {
    const struct {
        double level, wins, score_weight, score, scored, level_after;
    } cases[] = {
        {3, 1, 4.5, 1000, 815, 2},   {3, 1, 4.5, 100, 0, 2},
        {1, 0, 4.5, 1000, 815, 1},   // no win yet still weighs 1; level 1 stays
        {2, 5, 8.5, 10000, 9303, 1}, // five wins at level 2 weigh 2
        {5, 2, 0.5, 100, 59, 4},
    };
    state.sound_on = 0;
    for (const auto& c : cases) {
        PlayerRow& row = player();
        row.level = c.level;
        row.wins = c.wins;
        row.score_weight = c.score_weight;
        row.score = c.score;
        row.lives = 5;
        ScriptedKeys keys({{5 * seconds, "k"}});
        level_lost(run);
        EXPECT_EQ(row.score, c.scored) << c.level << " " << c.wins << " " << c.score;
        EXPECT_EQ(row.level, c.level_after) << c.level << " " << c.wins;
    }
}

// The first loss spends the protection in place of the streak, so the streak of 3 stays; the
// second finds none left and sets it to 0.
TEST_F(Loss, TimeProtectionKeepsTheStreakOnce) {
    player().time_protected = 1;
    // Draws the panel while the protection is still held, so the blank cells checked at row 29
    // show that the loss took its sign off the screen.
    draw_status_panel();
    state.sound_on = 0;
    {
        KeysWithShots keys({{5 * seconds, "k"}});
        level_lost(run);
        EXPECT_EQ(player().win_streak, 3);
        EXPECT_EQ(player().time_protected, 0);
        ASSERT_EQ(keys.shots.size(), 1u);
        EXPECT_EQ(keys.shots[0].text(29, 1, 16), std::string(16, ' '));
    }
    ScriptedKeys keys({{5 * seconds, "k"}});
    level_lost(run);
    EXPECT_EQ(player().win_streak, 0);
}

// The last life goes, yet no game over follows: the call returns between 3 and 5 seconds later
// with no key scripted. The level and the stored time stay as they were.
TEST_F(Loss, InPracticeEndsTheGameSectionWithoutTheLivesTest) {
    state.play_mode = 5;
    player().lives = 1;
    ScriptedKeys keys({});
    const std::int64_t started = emulated_ns();
    level_lost(run);
    EXPECT_EQ(player().lives, 0);
    EXPECT_EQ(player().level, 3);
    EXPECT_EQ(player().time_left, 9);
    EXPECT_EQ(state.play_mode, 5);
    EXPECT_GE(emulated_ns() - started, 3 * seconds);
    EXPECT_LT(emulated_ns() - started, 5 * seconds);
    EXPECT_TRUE(ScreenShot::now().blank());
}

// The level is lowered only once the question is answered with something other than yes, so a
// player who quits keeps level 3. With one player yes sets play_mode to 5; with two it sets this
// player's lives to 0 and the game goes on for the other.
TEST_F(Loss, QuitAfterTheLossLeavesTheLevelWhereItWas) {
    const struct {
        double players;
        const char* answer;
        double play_mode, lives, level;
    } cases[] = {
        {1, "y", 5, 4, 3},
        {2, "Y", 0, 0, 3}, // only this player leaves the game
        {1, "n", 0, 4, 2},
        {2, "k", 0, 4, 2},
    };
    for (const auto& c : cases) {
        SetUp();
        state.player_count = c.players;
        state.sound_on = 0;
        KeysWithShots keys({{5 * seconds, "q"}, {6 * seconds, c.answer}});
        level_lost(run);
        EXPECT_EQ(state.play_mode, c.play_mode) << c.players << c.answer;
        EXPECT_EQ(player().lives, c.lives) << c.players << c.answer;
        EXPECT_EQ(player().level, c.level) << c.players << c.answer;
        ASSERT_EQ(keys.shots.size(), 2u);
        EXPECT_EQ(keys.shots[1].text(29, 15, 49),
                  "Are you sure you want to quit the game?  (Y or N)");
    }
}

// A heart is due when the score is above 10000 x (hearts + hearts_used + 1), so used hearts are
// not earned twice: 30001 with two used passes 30000 and earns one, while exactly 10000 earns
// none. A check gives one heart at most, so 25000 needs two checks for its two. The row may hold
// 15 hearts, but the text shows 14.
TEST(HeartAward, OneHeartACheckForEveryFurtherTenThousandPointsBelowLevelFifty) {
    const struct {
        double score, hearts, used, level;
        double hearts_after_one, hearts_after_two;
        std::size_t shown_after_two;
    } cases[] = {
        {25000, 0, 0, 5, 1, 2, 2}, {25000, 0, 0, 50, 0, 0, 0}, {10000, 0, 0, 5, 0, 0, 0},
        {25000, 0, 2, 5, 0, 0, 0}, {30001, 0, 2, 49, 1, 1, 1}, {160000, 13, 0, 5, 14, 15, 14},
    };
    for (const auto& c : cases) {
        state = GameState{};
        state.current_player = 2;
        PlayerRow& row = player();
        row.score = c.score;
        row.hearts = c.hearts;
        row.hearts_used = c.used;
        row.level = c.level;
        state.hearts_text = std::string(std::size_t(c.hearts), '\3');
        LevelRun run;
        heart_award_check(run);
        EXPECT_EQ(row.hearts, c.hearts_after_one) << c.score << " " << c.level;
        // The mark is set only by a check that gave a heart; that is what tells the later fanfare
        // to play.
        EXPECT_EQ(run.new_heart, c.hearts_after_one > c.hearts ? 1 : 0) << c.score;
        heart_award_check(run);
        EXPECT_EQ(row.hearts, c.hearts_after_two) << c.score << " " << c.level;
        EXPECT_EQ(state.hearts_text, std::string(c.shown_after_two, '\3')) << c.score;
    }
}

using HeartFanfare = LevelPlay;

// Six blinks are twelve steps, hidden then shown, of about a quarter of a second each. The shot at
// 100 ms therefore falls in the first hidden step and the one at 350 ms in the first shown step.
TEST_F(HeartFanfare, TheHeartsBlinkSixTimes) {
    state.hearts_text = "\3\3\3";
    LevelRun run;
    run.new_heart = 1;
    KeysWithShots keys({{100 * ms, ""}, {350 * ms, ""}});
    const std::int64_t started = emulated_ns();
    heart_fanfare(run);
    const std::int64_t took = emulated_ns() - started;
    EXPECT_GE(took, 12 * 220 * ms);
    EXPECT_LE(took, 12 * 280 * ms);
    EXPECT_EQ(run.new_heart, 0);
    EXPECT_TRUE(tune_queued(keys.sounds, heart_fanfare_tune));
    ASSERT_EQ(keys.shots.size(), 2u);
    EXPECT_EQ(keys.shots[0].text(28, 63, 15), std::string(15, ' '));
    EXPECT_EQ(keys.shots[1].text(28, 63, 4), "\3\3\3 ");
    const ScreenShot screen = ScreenShot::now();
    EXPECT_EQ(screen.text(28, 63, 4), "\3\3\3 ");
    EXPECT_EQ(screen.colour(28, 63), 12);
    // The hearts are drawn in colour 12, and the text colour must be back at 14 afterwards, or
    // later text would come out in the hearts' colour.
    EXPECT_EQ(current_text_color(), 14);
}

// The game over, with a scoreboard whose ten places are all out of reach.
class GameOver : public LevelPlay {
  protected:
    // The scoreboard is read from the current folder, so the test moves into its own one and
    // writes a board there with ten scores of 1000000, far above the player's 12345.
    void SetUp() override {
        LevelPlay::SetUp();
        std::filesystem::current_path(dir.path);
        std::string board;
        for (int place = 0; place < 10; ++place) board += "Best\r\n 1000000 \r\n 99 \r\n";
        write_file(dir / "tundott.dat", board);
        PlayerRow& row = player();
        row.lives = 0;
        row.level = 7;
        row.score = 12345;
    }
    void TearDown() override { std::filesystem::current_path(home); }

    // Taken when the fixture is built, before SetUp changes the folder. TearDown goes back to it
    // before `dir` is destroyed, so the process is not left standing in a removed folder.
    std::filesystem::path home = std::filesystem::current_path();
    TempDir dir;
};

// The column follows the length of the score: 12345 starts at 30, and 0, four digits shorter, at
// 34, with the level line under it. Player 2 still has lives, so row 28 stays empty: nobody is
// asked to play again.
TEST_F(GameOver, WithTheOtherPlayerStillInTheGameWaitsForAKeyOnly) {
    const std::pair<double, int> scores[] = {{12345, 30}, {0, 34}};
    for (auto [score, column] : scores) {
        state.player_count = 2;
        state.PlayerTable[2].lives = 3;
        player().score = score;
        KeysWithShots keys({{3 * seconds, "k"}});
        lives_test();
        EXPECT_EQ(state.play_mode, 0);
        EXPECT_TRUE(ScreenShot::now().blank());
        ASSERT_EQ(keys.shots.size(), 1u);
        const ScreenShot& shown = keys.shots[0];
        EXPECT_EQ(shown.rows[1], row_with({{36, "PLAYER 1 "}}));
        EXPECT_EQ(shown.rows[3], row_with({{35, "GAME  OVER"}}));
        EXPECT_EQ(shown.rows[5], row_with({{column, "Final Score:" + number_text(score) + "  "}}));
        EXPECT_EQ(shown.rows[6], row_with({{column, "Final Level: 7 "}}));
        EXPECT_EQ(shown.rows[27], row_with({}));
    }
}

// `top_ten_mark` holds the score last offered for the player, and only a higher one is offered
// again: 12345 is offered against 12344 but not against 12345.
TEST_F(GameOver, AScoreIsOfferedToTheTopTenOnlyWhenItRose) {
    const struct {
        double mark;
        bool offered;
    } cases[] = {{0, true}, {12344, true}, {12345, false}};
    for (auto [mark, offered] : cases) {
        state.player_count = 2;
        state.PlayerTable[2].lives = 3;
        state.top_ten_mark[1] = mark;
        // A value the offer would overwrite. An offered score that misses all ten places leaves
        // 11, so a 5 afterwards means that no offer was made.
        state.top_ten_place = 5;
        ScriptedKeys keys({{3 * seconds, "k"}});
        lives_test();
        EXPECT_EQ(state.top_ten_place, offered ? 11 : 5) << mark;
        EXPECT_EQ(state.top_ten_mark[1], offered ? 12345 : mark) << mark;
        EXPECT_EQ(state.top_ten_probe, 0);
    }
}

// The x at 3 seconds changes nothing, so the second shot, a second later, still shows the
// question. Yes sets play_mode to 5 and empties the hearts text, so the next game does not start
// with the old hearts on show.
TEST_F(GameOver, PlayAgainIgnoresOtherKeysAndGoesBackToTheMenuOnYes) {
    state.hearts_text = "\3\3";
    KeysWithShots keys({{3 * seconds, "x"}, {4 * seconds, "Y"}});
    lives_test();
    EXPECT_EQ(state.play_mode, 5);
    EXPECT_EQ(state.hearts_text, "");
    EXPECT_EQ(state.top_ten_mark[1], 12345);
    EXPECT_TRUE(ScreenShot::now().blank());
    ASSERT_EQ(keys.shots.size(), 2u);
    for (const ScreenShot& shown : keys.shots)
        EXPECT_EQ(shown.rows[27], row_with({{23, "Do you want to play again? (y or n)"}}));
}

// The program really exits here, so EXPECT_EXIT runs the block in a child process and checks its
// status, 0. The keys are set up inside the block so that they belong to that child.
TEST_F(GameOver, NoToPlayAgainEndsTheProgram) {
    for (const char* answer : {"n", "N"}) {
        EXPECT_EXIT(
            {
                ScriptedKeys keys({{3 * seconds, "x"}, {4 * seconds, answer}});
                lives_test();
            },
            testing::ExitedWithCode(0), "")
            << answer;
    }
}

} // namespace
