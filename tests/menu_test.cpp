// The main menu run in process: its screens as the keys found them, and the game it set up.
#include "flow/menu.h"
#include "machine/keyboard_feed.h"
#include "menu_keys.h"
#include "run_helpers.h"
#include "screen_helpers.h"

#include <cmath>
#include <sstream>
#include <tuple>

namespace {

// Keys that stand for no character. The arrow leaves the utility menu, while the title and the
// game type menu take no notice of it.
const std::string up = extended_key(scan_up);
const std::string f1 = extended_key(59);

// The menu draws on the one screen and writes its choices into the global state, so both are reset
// before each test; play_mode 5 left by a practice game would otherwise reach the next one.
class MainMenu : public testing::Test {
  protected:
    void SetUp() override {
        state = GameState{};
        set_screen_mode();
    }
    // Returns when the menu does, so the presses have to end in a choice that sets up a game.
    // shots[i] is the screen before key i is delivered, which means the effect of key i is first
    // seen in shots[i + 1].
    static std::vector<ScreenShot> menu_with(std::vector<Press> presses) {
        return run_with_keys(run_main_menu, std::move(presses));
    }
};

// Pixels of the menu box's frame: its corners and its heading divider.
void expect_menu_frame(const ScreenShot& shot, int bottom) {
    // The corners share x 195 and 440 in all the menus; only the bottom line moves with the number
    // of items, so the caller gives it.
    for (auto [x, y] : {std::pair{195, 250}, {440, 250}, {195, bottom}, {440, bottom}, {300, 275}})
        EXPECT_EQ(shot.pixels[y * screen_width + x], 12) << x << "," << y;
    // The line just under the bottom must be black, which catches a taller box left over from the
    // menu before.
    EXPECT_EQ(shot.pixels[(bottom + 1) * screen_width + 300], 0);
}

// Menu items as "A - item", the letter in red and the item in the text colour.
void expect_items(const ScreenShot& shot,
                  std::initializer_list<std::tuple<int, char, std::string>> items) {
    // The letter stands in column 27, a space in 28 and the item from 29 on, hence 2 more
    // characters than the item's text. The items are padded with spaces, so leftovers of a longer
    // item would fail too.
    for (const auto& [row, letter, text] : items) {
        EXPECT_EQ(shot.text(row, 27, 2 + int(text.size())), letter + (" " + text)) << row;
        EXPECT_EQ(shot.colour(row, 27), 12) << row;
        EXPECT_EQ(shot.colour(row, 29), 14) << row;
    }
}

void expect_title_screen(const ScreenShot& shot) {
    EXPECT_EQ(shot.text(6, 35, 10), "  TUNDO   ");
    EXPECT_EQ(shot.text(11, 33, 14), " Version  4.3 ");
    EXPECT_EQ(shot.text(17, 30, 20), " Select Game Option ");
    expect_items(shot, {{19, 'A', "- 1 Player                "},
                        {20, 'B', "- 2 Player                "},
                        {21, 'C', "- Practice Mode           "},
                        {22, 'D', "- Instructions / Utilities"},
                        {23, 'E', "- Quit                    "}});
    expect_menu_frame(shot, 374);
    // The credit lines start at their columns and stay inside the screen's frame.
    for (auto [row, column] : {std::pair{27, 33}, {29, 26}}) {
        // From column 2 up to the one before the credit: 31 blanks in columns 2 to 32 for the
        // credit starting at 33.
        EXPECT_EQ(shot.text(row, 2, column - 2), std::string(column - 2, ' ')) << row;
        EXPECT_NE(shot.text(row, column, 1), " ") << row;
        EXPECT_EQ(shot.text(row, 78, 2), "  ") << row;
        EXPECT_EQ(shot.colour(row, column), 14) << row;
    }
    for (auto [x, y] : {std::pair{1, 1}, {639, 1}, {1, 479}, {639, 479}, {320, 1}, {1, 240}})
        EXPECT_EQ(shot.pixels[y * screen_width + x], 12) << x << "," << y;
}

// The rows expected blank, 20 and 23, are compared as well, since this box is drawn over whatever
// menu stood there before.
void expect_game_type_menu(const ScreenShot& shot, int player) {
    EXPECT_EQ(shot.text(17, 26, 25), "         PLAYER  " + std::to_string(player) + "       ");
    EXPECT_EQ(shot.text(19, 26, 29), "      Select Game Type       ");
    EXPECT_EQ(shot.text(20, 26, 29), std::string(29, ' '));
    expect_items(shot, {{21, 'A', "- New Game              "},
                        {22, 'B', "- Continue Saved Game   "},
                        {24, 'C', "- Cancel, Return to Menu"}});
    EXPECT_EQ(shot.text(23, 26, 29), std::string(29, ' '));
    expect_menu_frame(shot, 390);
}

TEST_F(MainMenu, TheTitleScreenShowsTheGameOptions) {
    // "c" is there only to end the menu by starting practice; the screen under test is the shot
    // taken before it.
    const std::vector<ScreenShot> shots = menu_with(keys_in_turn({"c"}));
    ASSERT_GE(shots.size(), 1u);
    expect_title_screen(shots[0]);
    EXPECT_GE(state.time_scale, 1) << "calibrated";
}

TEST_F(MainMenu, KeysPressedWhileTheTitleIsDrawnAreDropped) {
    // "C" pressed once the title's frame is up but its menu box not yet; practice would follow
    // if it were kept.
    bool pressed = false;
    std::vector<Press> presses;
    // Ten thousand presses, one each 0.1 ms of the first second, look at the screen while the
    // title is being drawn. The first to find the outer frame drawn at (1, 1) but no heading
    // divider yet at (300, 275) delivers the "c".
    for (std::int64_t at = 0; at < 1 * seconds; at += 100'000)
        presses.push_back({at, {}, [&] {
                               if (!pressed && pixel_at(1, 1) == 12 && pixel_at(300, 275) == 0) {
                                   deliver_key("c");
                                   pressed = true;
                               }
                           }});
    // Moved on by a second, these begin at 2 s, after the last of the looks at the screen.
    for (const Press& press : keys_in_turn({"a", "a", "1", "y"}))
        presses.push_back({press.after_ns + 1 * seconds, press.key});
    ScriptedKeys keys(with_deadline(std::move(presses)));
    run_to_its_end(run_main_menu);

    // Without this the test would pass even if no look had fallen between the frame and the menu
    // box, with no key pressed early.
    EXPECT_TRUE(pressed);
    EXPECT_EQ(state.play_mode, 0);
    EXPECT_EQ(state.player_count, 1);
    EXPECT_EQ(state.PlayerTable[1].difficulty, 1);
}

TEST_F(MainMenu, KeysThatNameNoChoiceChangeNothing) {
    const std::vector<ScreenShot> shots = menu_with(keys_in_turn({up, f1, "x", "c"}));
    ASSERT_GE(shots.size(), 4u);
    // Shots 1 to 3 follow the arrow, F1 and "x" in turn; the whole picture must equal the one
    // before the first key.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(shots[i].pixels, shots[0].pixels) << i;
    EXPECT_EQ(state.play_mode, 5);
}

TEST_F(MainMenu, TheUtilityMenuLeadsBackToTheTopOnAnArrow) {
    // The arrow leaves the utility menu and "c" then starts practice from the title, so play_mode
    // 5 at the end shows that the top menu was really listening again.
    const std::vector<ScreenShot> shots = menu_with(keys_in_turn({"d", up, "c"}));
    ASSERT_GE(shots.size(), 3u);
    const ScreenShot& utility = shots[1];
    EXPECT_EQ(utility.text(17, 28, 23), " Select Utility Option ");
    expect_items(utility, {{19, 'A', "- Clear Top Ten Scoreboard"},
                           {20, 'B', "- View Top Ten Scoreboard "},
                           {21, 'C', "- Read Game Instructions  "}});
    // The bottom is 16 lines, one text row, above the title's 374, so the old box has to be
    // cleared and not just drawn over.
    expect_menu_frame(utility, 358);
    // The old fifth item and the old bottom of the frame are gone under the new bottom.
    for (int y = 359; y <= 410; ++y)
        for (int x = 196; x <= 439; ++x)
            ASSERT_EQ(utility.pixels[y * screen_width + x], 0) << x << "," << y;
    EXPECT_EQ(shots[2].pixels, shots[0].pixels) << "the title drawn anew";
    EXPECT_EQ(state.play_mode, 5);
}

TEST_F(MainMenu, TheEraseQuestionIsAnsweredOnceAndLeadsBackToTheTop) {
    // Capital letters choose like small ones. The question comes up after "A", so it is in
    // shots[2], and the single "n" must be enough to have the title back in shots[3].
    const std::vector<ScreenShot> shots = menu_with(keys_in_turn({"D", "A", "n", "c"}));
    ASSERT_GE(shots.size(), 4u);
    EXPECT_EQ(shots[2].rows[25],
              "?            Are you sure you want to erase the Top Ten?  (y or n)             ?");
    EXPECT_EQ(shots[3].pixels, shots[0].pixels);
    EXPECT_EQ(state.play_mode, 5);
}

TEST_F(MainMenu, TheUtilityAndGameTypeMenusTakeAKeyPressedBeforeThem) {
    // The arrow comes at the same moment as "d", before the utility menu is up. Were it dropped as
    // on the title, that menu would still be open and would take the next "a" as its own first
    // choice.
    std::vector<Press> presses = {{1 * seconds, "d"}, {1 * seconds, up}};
    for (const Press& press : keys_in_turn({"a", "a", "4", "y"}))
        presses.push_back({press.after_ns + 1 * seconds, press.key});
    // presses[2] and presses[3] are the two "a" keys, at 2 s and 2.5 s; both now fall at 2 s, and
    // "4" follows at 3 s.
    presses[3].after_ns = presses[2].after_ns; // "a" of the new game pressed with "a" of 1 Player
    menu_with(std::move(presses));
    EXPECT_EQ(state.player_count, 1);
    EXPECT_EQ(state.PlayerTable[1].difficulty, 4);
}

TEST_F(MainMenu, PracticeIsOneLifeOnLevelOneAtTheDifficultyLastChosen) {
    for (const char* key : {"c", "C"}) {
        // The fixture is set up once for the whole test, so the second key needs its own reset.
        SetUp();
        PlayerRow& one = state.PlayerTable[1];
        PlayerRow& two = state.PlayerTable[2];
        // Each field gets a value of its own, so one that is cleared, kept or copied from the
        // other row can be told apart: field 16 of player 1 goes from 116 to 0.
        for (int k = 1; k <= player_fields; ++k) {
            one.field(k) = 100 + k;
            two.field(k) = 200 + k;
        }
        // These starting values all differ from the ones expected below, so the checks pass only
        // if the menu has written them.
        state.sound_on = 0;
        state.play_mode = 3;
        state.top_ten_mark[1] = 7;
        state.top_ten_mark[2] = 8;
        state.hearts_text = "\x03\x03";
        menu_with(keys_in_turn({key}));

        EXPECT_EQ(state.player_count, 1);
        EXPECT_EQ(state.play_mode, 5);
        EXPECT_EQ(state.sound_on, 1);
        EXPECT_EQ(one.level, 1);
        EXPECT_EQ(one.lives, 1);
        // Fields 2 to 16 of both rows belong to one game; the rest stay.
        for (int k = 2; k <= player_fields; ++k) {
            // Field 4 of player 1 is not cleared like its neighbours and is left out here; player
            // 2's row has no such exception.
            if (k == 4) continue;
            EXPECT_EQ(one.field(k), k <= 16 ? 0 : 100 + k) << k;
        }
        for (int k = 1; k <= player_fields; ++k)
            EXPECT_EQ(two.field(k), k >= 2 && k <= 16 ? 0 : 200 + k) << k;
        EXPECT_EQ(state.top_ten_mark[1], 0);
        EXPECT_EQ(state.top_ten_mark[2], 0);
        EXPECT_EQ(state.hearts_text, "");
        EXPECT_TRUE(ScreenShot::now().blank());
    }
}

TEST_F(MainMenu, ANewOnePlayerGameAtDifficultyFive) {
    const std::vector<ScreenShot> shots = menu_with(keys_in_turn({"A", "x", up, "a", "5", "y"}));
    ASSERT_GE(shots.size(), 4u);
    expect_game_type_menu(shots[1], 1);
    // Shots 2 and 3 come after "x" and the arrow: unlike the utility menu, this one stays up on an
    // arrow.
    for (int i : {2, 3}) EXPECT_EQ(shots[i].pixels, shots[1].pixels) << "still waiting " << i;

    const PlayerRow& row = state.PlayerTable[1];
    EXPECT_EQ(state.player_count, 1);
    EXPECT_EQ(state.play_mode, 0);
    EXPECT_EQ(row.level, 1);
    EXPECT_EQ(row.lives, 10);
    EXPECT_EQ(row.score, 0);
    EXPECT_EQ(row.difficulty, 5);
    EXPECT_EQ(row.score_weight, 4.5);
    EXPECT_EQ(row.time_weight, 8);
    // The scale is measured during the run, so the expected time is worked out from it and rounded
    // down: a scale of 1.37 would give 68.5 and so 68.
    EXPECT_EQ(row.max_time, std::floor(50 * state.time_scale));
    EXPECT_TRUE(ScreenShot::now().blank());
    EXPECT_EQ(current_text_color(), 14);
}

TEST_F(MainMenu, TwoPlayersChooseTheirGamesInTurn) {
    const std::vector<ScreenShot> shots =
        menu_with(keys_in_turn({"b", "a", "3", "y", "a", "8", "y"}));
    ASSERT_GE(shots.size(), 5u);
    expect_game_type_menu(shots[1], 1);
    // Player 2's menu covers all of player 1's difficulty box.
    expect_game_type_menu(shots[4], 2);
    // rows counts from 0 and text() from 1, so index 17 is row 18, just below the heading, where
    // the two player numbers differ.
    for (int row = 17; row <= 26; ++row) EXPECT_EQ(shots[4].rows[row], shots[1].rows[row]) << row;

    EXPECT_EQ(state.player_count, 2);
    // With difficulty d the values follow d - 0.5, 13 - d and 75 - 5d: for 3 that is 2.5, 10 and
    // 60, for 8 it is 7.5, 5 and 35.
    const struct {
        int player;
        double difficulty, score_weight, time_weight, base;
    } wanted[] = {{1, 3, 2.5, 10, 60}, {2, 8, 7.5, 5, 35}};
    for (const auto& w : wanted) {
        const PlayerRow& row = state.PlayerTable[w.player];
        EXPECT_EQ(row.level, 1) << w.player;
        EXPECT_EQ(row.lives, 10) << w.player;
        EXPECT_EQ(row.difficulty, w.difficulty) << w.player;
        EXPECT_EQ(row.score_weight, w.score_weight) << w.player;
        EXPECT_EQ(row.time_weight, w.time_weight) << w.player;
        EXPECT_EQ(row.max_time, std::floor(w.base * state.time_scale)) << w.player;
    }
}

TEST_F(MainMenu, CancelInPlayerTwosMenuGoesBackToTheTop) {
    // Player 1's finished choice of 3 is given up with the cancel; the second round, for one
    // player, must replace both it and the player count of 2.
    std::vector<Press> presses = keys_in_turn({"b", "a", "3", "y", "C", "a", "a", "7", "y"});
    // While player 2 chooses, sound is off, as a loaded game could have left it.
    presses.insert(presses.begin() + 4,
                   {presses[3].after_ns + 200 * ms, {}, [] { state.sound_on = 0; }});
    const std::vector<ScreenShot> shots = menu_with(std::move(presses));
    ASSERT_GE(shots.size(), 7u);
    // The inserted press takes index 4 and has a shot too, so "C" is press 5 and the title is back
    // in shots[6].
    expect_game_type_menu(shots[5], 2);
    EXPECT_EQ(shots[6].pixels, shots[0].pixels) << "the title drawn anew";

    EXPECT_EQ(state.sound_on, 1);
    EXPECT_EQ(state.player_count, 1);
    EXPECT_EQ(state.PlayerTable[1].difficulty, 7);
}

using MainMenuDeathTest = MainMenu;

// EXPECT_EXIT runs the menu in a child process, so the exit does not end the test program.
// googletest runs suites named DeathTest before the others.
TEST_F(MainMenuDeathTest, TheQuitChoiceEndsTheProgram) {
    for (const char* key : {"e", "E"}) {
        EXPECT_EXIT(
            {
                ScriptedKeys keys(keys_in_turn({key}));
                run_main_menu();
            },
            testing::ExitedWithCode(0), "")
            << key;
    }
}

// The real program, headless: the title after start-up, and the quit choice ending the run.
TEST(MainMenuScenario, TheProgramShowsTheTitleAndEndsOnQuit) {
    TempDir dir;
    const RunResult run = run_game_script(dir, "wait 1\ntext title\npress E\nwait 1\ntext after\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // Each text command prints its name when done; "after" is absent because the program ended
    // before reaching that line.
    EXPECT_EQ(run.out, "title\n");
    EXPECT_NE(run.err.find("the program ended"), std::string::npos) << run.err;
    std::istringstream title(read_file(dir / "title.txt"));
    std::vector<std::string> rows;
    for (std::string row; std::getline(title, row);) rows.push_back(row);
    ASSERT_EQ(rows.size(), 30u);
    // The file's rows and columns count from 0 here, so rows[5] from 35 is row 6 from column 36 of
    // the in-process checks.
    EXPECT_EQ(rows[5].substr(35, 8), " TUNDO  ");
    EXPECT_EQ(rows[10].substr(33, 12), "Version  4.3");
    // Inside the menu box, from column 26 to 55.
    EXPECT_EQ(rows[16].substr(25, 30), "     Select Game Option" + std::string(7, ' '));
    EXPECT_EQ(rows[22].substr(25, 30), " E - Quit" + std::string(21, ' '));
}

} // namespace
