/*
 * Drives the pause, the quit and the heart menu in this process on emulated time, with no real
 * player or clock. Each test first builds a fresh game state, then scripts timed key presses whose
 * callbacks look at the screen or palette while the command under test is still waiting.
 * Afterwards it checks the global state and the text cells that the command left behind. Since
 * that state is shared by everything here, the setup must come before the script and the call. The
 * save tests also need a working folder of their own, because the saved-games file is opened by
 * its bare name.
 */
#include "game/state.h"
#include "machine/input.h"
#include "machine/keyboard_feed.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine/screen_state.h"
#include "play/commands.h"
#include "run_helpers.h"
#include "scripted_keys.h"
#include "text_cells.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Character 3 is the heart of code page 437; the hearts row is a string of these.
constexpr char heart = '\x03';

// A player at a stop, the clock's last update 7 seconds and a fraction into the level.
void set_up_player(int hearts, int lives = 3) {
    state = GameState{};
    set_screen_mode();
    state.current_player = 1;
    player().level = 12;
    player().lives = lives;
    player().hearts = hearts;
    // The row has room for 14 hearts, so 16 in hand still gives a text of 14.
    state.hearts_text = std::string(std::min(hearts, 14), heart);
    state.last_tick = clock_reading();
    // A whole second, so a last tick of 43200.54 gives a start of 43193 and an elapsed time of
    // 7.54 seconds.
    state.level_start = std::floor(double(state.last_tick)) - 7;
}

// The elapsed time of the last update is carried over to the moment the clock was last read.
void expect_time_compensated(double last_tick, double level_start) {
    // Callers must copy both values before the command runs, since it changes the state. With 7.54
    // seconds elapsed at the last tick and the clock now at 43202.60, the start becomes
    // floor(43195.06) = 43195. The second check needs a wait of at least a second, as a shorter
    // one can round down to the old start.
    EXPECT_EQ(double(state.level_start), std::floor(clock_reading() - (last_tick - level_start)));
    EXPECT_GT(double(state.level_start), level_start) << "the wait is not charged";
}

bool same(const Rgb6& a, const Rgb6& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The script has to be in place before the menu opens, because the menu waits for a key inside the
// call, and it stays alive until the menu has returned.
StopEnd heart_menu_with(std::vector<Press> presses) {
    ScriptedKeys keys(std::move(presses));
    LevelRun run;
    return heart_menu(run);
}

TEST(Pause, BlacksOutTheScreenUntilAKeyWhichStaysToBeRead) {
    set_up_player(0);
    const double last_tick = state.last_tick, level_start = state.level_start;
    std::array<Rgb6, 16> during{};
    ScriptedKeys keys({{1 * seconds, {}, [&] { during = current_palette(); }}, {2 * seconds, "x"}});
    pause_game();
    const std::array<Rgb6, 16> after = current_palette();

    // Colour 0 is left out of this check; the callback took the copy one second in, before the key
    // at two seconds ended the pause.
    for (int colour = 1; colour <= 15; ++colour)
        EXPECT_TRUE(same(during[colour], {0, 0, 0})) << colour;
    // This overwrites the live palette, so the copy in `after` had to be taken first. The wanted
    // palette is the reset one with colours 1, 2, 13 and 15 changed, in components that run from 0
    // to 63.
    reset_palette();
    std::array<Rgb6, 16> wanted = current_palette();
    wanted[1] = wanted[15] = {55, 0, 0};
    wanted[2] = {63, 63, 63};
    wanted[13] = {63, 40, 0};
    for (int colour = 0; colour < 16; ++colour)
        EXPECT_TRUE(same(after[colour], wanted[colour])) << colour;
    EXPECT_EQ(poll_key(), "x");
    expect_time_compensated(last_tick, level_start);
}

// In a two-player game too, play_mode 5 ends the game for both after this player's game over.
TEST(Quit, EndsThePlayersGameWithNoLossCounted) {
    set_up_player(0, 6);
    state.player_count = 2;
    player().score = 4200;
    state.top_ten_mark[1] = 4200; // offered to the board already
    state.PlayerTable[2].lives = 4;
    ScriptedKeys keys({{5 * seconds, "x"}}); // the key that ends the game-over screen
    // Lives drop from 6 to 0 without passing through a loss, so the loss count stays 0 and the
    // score is kept. The other player's 4 lives are untouched; the play mode alone ends the game
    // for both.
    quit_level();
    EXPECT_EQ(double(state.play_mode), 5);
    EXPECT_EQ(double(player().lives), 0);
    EXPECT_EQ(double(player().losses), 0);
    EXPECT_EQ(double(player().score), 4200);
    EXPECT_EQ(double(state.PlayerTable[2].lives), 4);
}

TEST(HeartMenu, ShowsItsOptionsWithRedDigitsThenClearsThem) {
    set_up_player(1);
    std::vector<std::string> rows;
    std::vector<int> digit_colours;
    const StopEnd end = heart_menu_with({{5 * seconds,
                                          {},
                                          [&] {
                                              for (int row = 26; row <= 29; ++row)
                                                  rows.push_back(text_row(row));
                                              // Rows and columns count from 1: four spaces, the 20
                                              // characters of the heading and two more spaces put
                                              // the digit in column 27.
                                              for (int row = 26; row <= 28; ++row)
                                                  digit_colours.push_back(cell_colour(row, 27));
                                          }},
                                         {6 * seconds, "x"}});
    // Stops here if the callback did not run, as the lines below index into the rows.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].substr(0, 48), "    Select Heart Option:  1 - Increase Life by 2");
    EXPECT_EQ(rows[1].substr(0, 55), std::string(26, ' ') + "2 - Protect Time for One Loss");
    EXPECT_EQ(rows[2].substr(0, 53), std::string(26, ' ') + "3 - Save Game on this Level");
    EXPECT_EQ(rows[3], std::string(80, ' '));
    EXPECT_EQ(digit_colours, (std::vector<int>{12, 12, 12}));
    EXPECT_EQ(cell_colour(26, 5), 0) << "the menu is cleared again";
    EXPECT_EQ(end, StopEnd::stays);
}

TEST(HeartMenu, WithNoHeartDoesNothing) {
    set_up_player(0);
    const Single level_start = state.level_start;
    ScriptedKeys keys({});
    // The key is already waiting when the menu is called, so finding it there afterwards shows
    // that the menu returned before reading the keyboard.
    deliver_key("1");
    LevelRun run;
    EXPECT_EQ(heart_menu(run), StopEnd::stays);
    EXPECT_EQ(poll_key(), "1") << "no key is read";
    EXPECT_EQ(double(player().lives), 3);
    EXPECT_EQ(double(player().hearts_used), 0);
    EXPECT_EQ(double(state.level_start), double(level_start));
    EXPECT_EQ(text_row(26), std::string(80, ' '));
}

TEST(HeartMenu, TwoHeartsForLivesGiveFourAndShortenTheHeartsByTwo) {
    set_up_player(5);
    for (int use = 0; use < 2; ++use) {
        // Taken anew for each use, because the first use has already moved the level start.
        const double last_tick = state.last_tick, level_start = state.level_start;
        EXPECT_EQ(heart_menu_with({{2 * seconds, "1"}}), StopEnd::stays);
        expect_time_compensated(last_tick, level_start);
    }
    // Each heart adds 2 lives: 3 + 2 + 2 = 7, while the hearts go from 5 to 3.
    EXPECT_EQ(double(player().lives), 7);
    EXPECT_EQ(double(player().hearts), 3);
    EXPECT_EQ(double(player().hearts_used), 2);
    EXPECT_EQ(state.hearts_text, std::string(3, heart));
    EXPECT_EQ(double(player().time_protected), 0);
}

TEST(HeartMenu, TheHeartsRowShortensOnlyBelowFourteenInHand) {
    set_up_player(16);
    const struct {
        const char* key;
        int hearts_left;
        std::size_t shown;
    } uses[] = {{"1", 15, 14}, {"2", 14, 14}, {"1", 13, 13}};
    // From 16 hearts the row starts at 14. Going to 15 and then 14 in hand leaves it full, and
    // only the third use, to 13, takes a heart off it. Shortening it at every use would leave 11.
    for (const auto& use : uses) {
        heart_menu_with({{10 * ms, use.key}});
        EXPECT_EQ(double(player().hearts), use.hearts_left);
        EXPECT_EQ(state.hearts_text, std::string(use.shown, heart)) << use.hearts_left;
    }
}

TEST(HeartMenu, ProtectingTheTimeShowsTimeProtected) {
    set_up_player(2);
    EXPECT_EQ(heart_menu_with({{10 * ms, "2"}}), StopEnd::stays);
    EXPECT_EQ(double(player().time_protected), 1);
    EXPECT_EQ(double(player().hearts), 1);
    EXPECT_EQ(double(player().hearts_used), 1);
    EXPECT_EQ(double(player().lives), 3);
    EXPECT_EQ(state.hearts_text, std::string(1, heart));
    // The message goes on row 29, which the menu itself leaves blank, so it can stay after rows 26
    // to 28 are cleared.
    EXPECT_EQ(text_row(29).substr(0, 15), "TIME PROTECTED ");
    EXPECT_EQ(cell_colour(29, 1), 2);
    EXPECT_EQ(current_text_color(), 14);
    EXPECT_EQ(text_row(26).find("Select"), std::string::npos);
}

TEST(HeartMenu, AnyOtherKeyKeepsTheHeart) {
    set_up_player(2);
    EXPECT_EQ(heart_menu_with({{10 * ms, "5"}}), StopEnd::stays);
    EXPECT_EQ(double(player().hearts), 2);
    EXPECT_EQ(double(player().hearts_used), 0);
    EXPECT_EQ(double(player().lives), 3);
    EXPECT_EQ(state.hearts_text, std::string(2, heart));
}

TEST(HeartMenu, ASaveDeclinedGivesTheHeartBack) {
    set_up_player(2);
    std::string question;
    const StopEnd end = heart_menu_with(
        {{10 * ms, "3"}, {1 * seconds, {}, [&] { question = text_row(27); }}, {2 * seconds, "n"}});
    // The full 80 columns are compared: 14 spaces, 49 characters and 17 spaces. This shows that
    // nothing of the option that stood on row 27 is left beside the question.
    EXPECT_EQ(question, std::string(14, ' ') + "Are you sure you want to save your game? (Y or N)" +
                            std::string(17, ' '));
    EXPECT_EQ(end, StopEnd::stays);
    // A declined save leaves 2 here and a completed one leaves 0, which is how the save tests
    // below tell that the file was written.
    EXPECT_EQ(double(state.status_flag), 2);
    EXPECT_EQ(double(player().hearts), 2);
    EXPECT_EQ(double(player().hearts_used), 0);
    EXPECT_EQ(state.hearts_text, std::string(2, heart));
    EXPECT_EQ(text_row(27).find("Are you sure"), std::string::npos);
}

// The saved-games file of a fresh start, in a folder of its own.
class WithSavedGamesFile : public testing::Test {
  protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        // The game opens its file relative to the working folder, so this must come before the
        // file is written and the menu is used. TearDown goes back before the temporary folder is
        // destroyed with the fixture.
        std::filesystem::current_path(folder_.path);
        write_file(folder_ / "tundo44.fil", "0\r\n");
        set_up_player(2);
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    // Option 3, yes, saved as a new game, then the continue question answered.
    static StopEnd save_and_answer(const std::string& answer) {
        // In order: 3 picks the option, y confirms, a makes it a new game, then come the
        // description and Enter. The answer is set at 30 seconds so that it comes after all of
        // these.
        std::vector<Press> presses = ScriptedKeys::typed(10 * ms, "3yaDark run\r");
        presses.push_back({30 * seconds, answer});
        return heart_menu_with(std::move(presses));
    }

  private:
    TempDir folder_;
    std::filesystem::path previous_;
};

TEST_F(WithSavedGamesFile, SavedAndContinuedTheLevelIsAbandoned) {
    const StopEnd end = save_and_answer("y");
    ASSERT_EQ(double(state.status_flag), 0) << "the game is saved";
    // The count at the head of the file has gone from 0 to 1, written with a space on either side.
    EXPECT_EQ(read_file("tundo44.fil").substr(0, 5), " 1 \r\n");
    EXPECT_EQ(end, StopEnd::level_over);
    EXPECT_EQ(double(player().hearts), 1) << "the game is saved with the heart spent";
    EXPECT_EQ(double(player().hearts_used), 1);
    EXPECT_EQ(text_row(27).substr(15, 48), "Would you like to continue your game?  (Y or N);");
}

TEST_F(WithSavedGamesFile, SavedAndNotContinuedTheProgramEnds) {
    // Saves once in this process first, because state changed inside the exit test's child process
    // cannot be seen here. The state is then set up again, so the child starts with two hearts as
    // well.
    save_and_answer("Y");
    ASSERT_EQ(double(state.status_flag), 0) << "the game is saved";
    set_up_player(2);
    EXPECT_EXIT(save_and_answer("n"), testing::ExitedWithCode(0), "");
}

} // namespace
