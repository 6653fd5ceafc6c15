/*
 * Plays the save dialog and the saved games list with scripted keys, then checks the bytes of
 * tundo44.fil, the text and colours on the screen and what is left in the global game state. A
 * test writes a starting file, lists its Steps and hands them to run_with, which turns them into
 * timed presses and looks while the routine under test runs. The fixtures build on SavedGames,
 * which makes a temporary folder current and then resets the state, so the relative file names
 * land in that folder. Starting files and expected files come from the same builders, which spell
 * numbers with a blank on either side and end lines with CR LF.
 */
#include "game/state.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "run_helpers.h"
#include "scripted_keys.h"
#include "store/saved_games.h"
#include "store/saved_games_file.h"
#include "text_cells.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The test's folder is the current one while it lives, as the game's data files want.
class InTempFolder {
  public:
    // The members are made in the order they are declared, so the folder exists and the old path
    // is noted before the current path changes.
    InTempFolder() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder_.path);
    }
    // The body runs before the members are destroyed, so the process has already left the folder
    // when folder_ goes. If folder_ did the leaving itself, the current folder could vanish under
    // the process.
    ~InTempFolder() { std::filesystem::current_path(previous_); }
    // A copy would restore the old path a second time, at whatever moment it died, so copying is
    // ruled out.
    InTempFolder(const InTempFolder&) = delete;
    InTempFolder& operator=(const InTempFolder&) = delete;

  private:
    TempDir folder_;
    std::filesystem::path previous_;
};

// The last line gets its CR LF too, and an empty list gives an empty text, not a blank line.
std::string file_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The name is relative, so this reads the right file only while an InTempFolder is alive.
std::string saved_file() {
    return read_file("tundo44.fil");
}

// A record as the file holds it: every player's level and score (level x 100), the other
// fields 0, sound on.
std::vector<std::string> record(const std::string& description, std::vector<int> levels) {
    // The layout is the description, the player count, 30 fields for each player and the sound
    // line: 33 lines for one player, 63 for two. Field n of the first player is therefore at index
    // n + 1. With levels {3, 4} the second line is " 2 ", and the score fields are " 300 " and "
    // 400 ".
    std::vector<std::string> lines{description, " " + std::to_string(levels.size()) + " "};
    for (int level : levels)
        for (int field = 1; field <= 30; ++field)
            lines.push_back(field == 1   ? " " + std::to_string(level) + " "
                            : field == 6 ? " " + std::to_string(level * 100) + " "
                                         : " 0 ");
    lines.push_back(" 1 ");
    return lines;
}

// Old game i of a test file: "Game i", one player on level i.
std::vector<std::string> old_game(int i) {
    return record("Game " + std::to_string(i), {i});
}

// The file of count and records, each record's lines in turn.
std::string games_file(const std::vector<std::vector<std::string>>& records) {
    // The count is taken from the list, so it cannot disagree with the records. Files with a wrong
    // count are built by lines_joined instead.
    std::vector<std::string> lines{" " + std::to_string(records.size()) + " "};
    for (const auto& r : records) lines.insert(lines.end(), r.begin(), r.end());
    return file_of(lines);
}

// Games are numbered from 1, and a count of 0 gives the single line " 0 ".
std::string old_games_file(int count) {
    std::vector<std::vector<std::string>> records;
    for (int i = 1; i <= count; ++i) records.push_back(old_game(i));
    return games_file(records);
}

// The running game of the worked example: level 12, score 5230, difficulty 5.
void set_up_dark_run_player() {
    // The reset comes first because the lines below fill in the fresh state. What they leave alone
    // must be 0, as dark_run_record has " 0 " for those fields.
    state = GameState{};
    set_screen_mode();
    state.player_count = 1;
    state.current_player = 1;
    state.sound_on = 1;
    // Players are counted from 1 in this table, so row 1 belongs to current_player 1.
    PlayerRow& row = state.PlayerTable[1];
    row.level = 12;
    row.wins = 11;
    row.lives = 10;
    row.score = 5230;
    row.difficulty = 5;
    row.score_weight = 4.5;
    row.time_weight = 8;
    row.max_time = 50;
}

// The Dark run record, its 33 lines written out in full.
const std::vector<std::string> dark_run_record = [] {
    // This list is written by hand rather than through record, so a mistake in that builder cannot
    // hide one in the saved file. These eight lines are the description, the player count and
    // fields 1 to 6: level 12, wins 11, lives 10 in field 4, score 5230 in field 6.
    std::vector<std::string> lines{"Dark run", " 1 ",  " 12 ", " 11 ",
                                   " 0 ",      " 10 ", " 0 ",  " 5230 "};
    // Fields 7 to 24 are 18 lines of 0. With the eight lines before and the seven after, that
    // makes 33.
    for (int field = 7; field <= 24; ++field) lines.push_back(" 0 ");
    // Fields 25 to 28 are the difficulty, the two weights and the maximum time. Fields 29 and 30
    // are 0, and the last line is the sound.
    for (const char* line : {" 5 ", " 4.5 ", " 8 ", " 50 ", " 0 ", " 0 ", " 1 "})
        lines.push_back(line);
    return lines;
}();

// A key press, or a look at the screen, one after the other a tenth of a second apart.
struct Step {
    std::string key;
    // Left empty for a plain key press, so {"x"} is a whole step. A step that only looks has an
    // empty key, as in {"", look}.
    std::function<void()> look{};
};

// Every character is a press of its own and Enter ends the text, so typed("Dark run") is nine
// steps and typed("") is Enter alone.
std::vector<Step> typed(const std::string& text) {
    std::vector<Step> steps;
    for (char c : text) steps.push_back({std::string(1, c)});
    steps.push_back({"\r"});
    return steps;
}

// Screen rows count from 1 but the list from 0, so row 21 is found at index 20. The tests that
// fill a list of 31 themselves keep the screen's own numbers instead.
std::vector<std::string> screen_rows() {
    std::vector<std::string> rows;
    for (int row = 1; row <= text_rows; ++row) rows.push_back(text_row(row));
    return rows;
}

// The left list is taken by value and extended, so joining never alters a named list. One side
// must have the type std::vector<Step>, since bare braces cannot be an operand; that is why the
// calls spell the type out.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::string up = extended_key(scan_up);
const std::string down = extended_key(scan_down);

void run_with(const std::vector<Step>& steps, void (*routine)()) {
    std::vector<Press> presses;
    // The first step falls at 100 ms, not at 0, and step i at (i + 1) x 100 ms, so a look sees the
    // screen as the steps before it left it.
    for (std::size_t i = 0; i < steps.size(); ++i)
        presses.push_back({std::int64_t(i + 1) * 100 * ms, steps[i].key, steps[i].look});
    // The script is not passed to the routine: it has to be alive while the routine runs, so it is
    // made just before the call and dies after it.
    ScriptedKeys keys(std::move(presses));
    routine();
}

// The folder is a member, so it is current before SetUp runs and stays so until the test is over.
// A fixture that overrides SetUp has to call this one, as Picking does, or it starts without the
// Dark run player.
class SavedGames : public testing::Test {
  protected:
    void SetUp() override { set_up_dark_run_player(); }

  private:
    InTempFolder folder_;
};

TEST_F(SavedGames, TheWorkedExampleIsWrittenLineForLine) {
    // The starting file has its 0 without blanks, while the rewritten count is " 1 " with them.
    write_file("tundo44.fil", "0\r\n");
    run_with(std::vector<Step>{{"y"}, {"a"}} + typed("Dark run"), save_game_dialog);
    std::vector<std::string> lines{" 1 "};
    lines.insert(lines.end(), dark_run_record.begin(), dark_run_record.end());
    // One count line and the 33 lines of the record. This guards the expected list itself before
    // it is compared.
    ASSERT_EQ(lines.size(), 34u);
    EXPECT_EQ(saved_file(), file_of(lines));
    EXPECT_EQ(double(state.status_flag), 0);
    EXPECT_EQ(text_row(6), std::string(80, ' ')) << "the screen is cleared after a save";
}

// A save into a file of old games: the keys that pick the place, the text typed, and the order of
// the records afterwards.
struct SaveCase {
    const char* name;
    int games_before;
    // The keys between the "y" that agrees to save and the typing of the description.
    std::vector<Step> choice;
    std::string typed_description;
    std::vector<int> order; // old games by number, 0 for the new one
    // Left empty when the description is stored just as typed; set only where the stored text
    // differs.
    std::string stored_description = "";
};

// Googletest finds this by the type's namespace and uses it to print a parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const SaveCase& c, std::ostream* out) {
    *out << c.name;
}

class Saving : public SavedGames, public testing::WithParamInterface<SaveCase> {};

TEST_P(Saving, PutsTheNewGameInItsPlace) {
    const SaveCase& c = GetParam();
    write_file("tundo44.fil", old_games_file(c.games_before));
    run_with(std::vector<Step>{{"y"}} + c.choice + typed(c.typed_description), save_game_dialog);

    std::vector<std::string> new_game = dark_run_record;
    // Only the first line differs from the Dark run record. For the empty description both strings
    // are empty, so the line expected is empty as well.
    new_game[0] = c.stored_description.empty() ? c.typed_description : c.stored_description;
    std::vector<std::vector<std::string>> wanted;
    // An order of {1, 0, 2, 3} becomes Game 1, the new game, Game 2, Game 3.
    for (int i : c.order) wanted.push_back(i == 0 ? new_game : old_game(i));
    EXPECT_EQ(saved_file(), games_file(wanted));
    EXPECT_EQ(double(state.status_flag), 0);
}

// Exactly 41 characters, so a limit of 40 drops just the exclamation mark.
const std::string forty_one = "Forty-one characters, blanks and, commas!";

// Below ten games, saving over an entry inserts the new game before it; with ten, it replaces the
// entry. In ArrowsStopAtBothEnds "q" is ignored, Up stays on entry 1, four Downs stop at 3 and Up
// goes to 2, so the new game lands before Game 2. With ten games both presses of "a" are ignored,
// and the tenth Down stays on entry 10. The keys "x", "z" and Enter all choose the highlighted
// entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, Saving,
    testing::Values(
        SaveCase{"NoGamesAsNew", 0, {{"a"}}, "Dark run", {0}},
        SaveCase{"NoGamesOverTheEmptyFirstEntry", 0, {{"b"}, {down}, {"x"}}, "Dark run", {0}},
        SaveCase{"ThreeGamesAsNewAppends", 3, {{"a"}}, "Dark run", {1, 2, 3, 0}},
        SaveCase{"ThreeGamesOverTheSecondInsertsIt",
                 3,
                 {{"b"}, {down}, {"\r"}},
                 "Dark run",
                 {1, 0, 2, 3}},
        SaveCase{"ArrowsStopAtBothEnds",
                 3,
                 {{"q"}, {"b"}, {up}, {down}, {down}, {down}, {down}, {up}, {"z"}},
                 "Dark run",
                 {1, 0, 2, 3}},
        SaveCase{"TenGamesAsNewDoesNothingOverTheTenthReplacesIt",
                 10,
                 std::vector<Step>{{"a"}, {"A"}, {"b"}} + std::vector<Step>(9, {down}) +
                     std::vector<Step>{{down}, {"x"}},
                 "Dark run",
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
        SaveCase{"TenGamesOverTheFirst",
                 10,
                 {{"B"}, {"x"}},
                 "Dark run",
                 {0, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        SaveCase{"ADescriptionAsTypedBlanksAndCommas", 0, {{"A"}}, "  Ann, Lee  ", {0}},
        SaveCase{"ALongDescriptionKeepsItsFirstForty",
                 1,
                 {{"a"}},
                 forty_one,
                 {1, 0},
                 forty_one.substr(0, 40)},
        SaveCase{"AnEmptyDescription", 0, {{"a"}}, "", {0}}),
    [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST_F(SavedGames, TheAnswerIsWaitedForAndANoSavesNothingAndDrawsNothing) {
    write_file("tundo44.fil", old_games_file(2));
    set_text_pos(27, 15);
    // The test prints the question itself, so an unchanged row 27 shows that the dialog neither
    // draws over it nor clears it on a no.
    print_text("Are you sure you want to save your game? (Y or N)");
    const std::string before = text_row(27);
    // The first three keys are no answer and must be passed over. "a" would pick a new game on the
    // next screen, so it also shows that this screen has not been reached.
    run_with({{"x"}, {up}, {"a"}, {"N"}}, save_game_dialog);
    EXPECT_EQ(double(state.status_flag), 2);
    EXPECT_EQ(text_row(27), before);
    EXPECT_EQ(saved_file(), old_games_file(2));
}

TEST_F(SavedGames, TheDialogScreensShowTheListTheLimitAndTheDescriptionFrame) {
    write_file("tundo44.fil", old_games_file(10));
    std::vector<std::string> rows(31);
    // Takes the rows by reference and is used twice, so the second look overwrites the first.
    // Whatever is needed from the screens in between has to be kept in variables of its own, as
    // after_b is.
    auto look = [&] {
        for (int r = 1; r <= 30; ++r) rows[r] = text_row(r);
    };
    std::string after_b, entry_colours;
    run_with(std::vector<Step>{{"Y"},
                               {"", look},
                               {"b"},
                               {down},
                               {"",
                                [&] {
                                    after_b = text_row(21);
                                    // Two colours joined as text: 14 for the first entry on row 8
                                    // and 12 for the second on row 9 give "1412". Colour 12 marks
                                    // the highlighted entry.
                                    entry_colours = std::to_string(cell_colour(8, 21)) +
                                                    std::to_string(cell_colour(9, 21));
                                }},
                               {"x"}} +
                 std::vector<Step>{{"", look}} + typed("Dark run"),
             save_game_dialog);
    // The look after "x" was taken while the description waited: the frame and its prompt.
    EXPECT_EQ(rows[6].substr(34, 11), "SAVED GAMES");
    // The positions in substr count from 0, so 20 is screen column 21. The blanks at the end of
    // the expected text show that the longer arrow key hint on this row has been wiped.
    EXPECT_EQ(rows[21].substr(20, 39), "Enter a description for your game:     ");
    EXPECT_EQ(rows[22].substr(19, 43), "[                                         ]");
    EXPECT_EQ(after_b.substr(20, 39), "Use the UP/DOWN arrow keys to highlight");
    EXPECT_EQ(entry_colours, "1412") << "the second entry is highlighted after Down";
}

TEST_F(SavedGames, TheChoiceScreenNamesTheLimitWithTenGames) {
    write_file("tundo44.fil", old_games_file(10));
    std::vector<std::string> rows(31);
    int letter_colour = 0;
    // The choice screen is what matters here. The keys after the look only carry the dialog
    // through a save, so that it returns.
    run_with(std::vector<Step>{{"y"},
                               {"",
                                [&] {
                                    for (int r = 1; r <= 30; ++r) rows[r] = text_row(r);
                                    letter_colour = cell_colour(24, 24);
                                }},
                               {"b"},
                               {"x"}} +
                 typed("x"),
             save_game_dialog);
    // Entry i stands on row i + 7, so the list runs from row 8 to row 17. Seven characters are
    // compared: "Game 10" fills them, and "Game 1" needs a blank after it.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(rows[i + 7].substr(20, 7), "Game " + std::to_string(i) + (i < 10 ? " " : ""))
            << i;
    EXPECT_EQ(rows[21].substr(20, 35), "You cannot save more than 10 games.");
    EXPECT_EQ(rows[22].substr(20, 23), "Select an option below:");
    EXPECT_EQ(rows[24].substr(23, 22), "A - Save as a new game");
    EXPECT_EQ(rows[25].substr(23, 27), "B - Save over existing game");
    EXPECT_EQ(letter_colour, 12);
}

TEST_F(SavedGames, SavingLeavesTheRunningGameAsItWas) {
    std::vector<std::string> duo = record("Duo", {3, 4});
    // The stored game differs from the running one in player count and in sound, so loading it
    // into the state while rewriting the file would show up below.
    duo.back() = " 0 ";
    write_file("tundo44.fil", games_file({duo}));
    // A copy of the row, not a reference, or the comparison at the end would set the row against
    // itself.
    const PlayerRow before = state.PlayerTable[1];
    run_with(std::vector<Step>{{"y"}, {"b"}, {"x"}} + typed("Dark run"), save_game_dialog);
    EXPECT_EQ(double(state.player_count), 1);
    EXPECT_EQ(double(state.sound_on), 1);
    // All 30 fields are compared by number, and the message names the field that differs.
    for (int n = 1; n <= 30; ++n)
        EXPECT_EQ(double(state.PlayerTable[1].field(n)), double(PlayerRow(before).field(n))) << n;
    EXPECT_EQ(saved_file(), games_file({dark_run_record, duo}));
}

// The second player's 30 fields go between the first player's and the sound line, with no second
// description or count.
TEST_F(SavedGames, ATwoPlayerGameIsARecordOfSixtyThreeLines) {
    state.player_count = 2;
    state.PlayerTable[2].level = 7;
    state.PlayerTable[2].score = 700;
    state.sound_on = 0;
    write_file("tundo44.fil", old_games_file(1));
    run_with(std::vector<Step>{{"y"}, {"a"}} + typed("Both"), save_game_dialog);

    std::vector<std::string> both = dark_run_record;
    both[0] = "Both";
    both[1] = " 2 ";
    // Takes off the sound line, which has to come after the last player: 33 - 1 + 30 + 1 = 63.
    both.pop_back();
    std::vector<std::string> second = record("", {7});
    // Skips the description and the player count at the front and the sound line at the end,
    // leaving the 30 fields of a player on level 7 with 700 points.
    both.insert(both.end(), second.begin() + 2, second.end() - 1);
    both.push_back(" 0 ");
    ASSERT_EQ(both.size(), 63u);
    EXPECT_EQ(saved_file(), games_file({old_game(1), both}));
}

// A file of one- and two-player records mixed, as the picker lists, loads and deletes them.
class Picking : public SavedGames {
  protected:
    // The base SetUp comes first to give the fresh state. The file can be written here because the
    // folder is already current.
    void SetUp() override {
        SavedGames::SetUp();
        write_file("tundo44.fil", games_file(mixed));
    }
    // The two-player record sits in the middle, so reaching or keeping "Last" depends on stepping
    // over 63 lines rather than 33.
    const std::vector<std::vector<std::string>> mixed{record("Solo", {2}), record("Duo", {5, 6}),
                                                      record("Last", {9})};
};

TEST_F(Picking, TheListShowsEveryRecordWithTheFirstHighlighted) {
    std::vector<std::string> rows(31);
    std::vector<int> colours;
    run_with({{"",
               [&] {
                   for (int r = 1; r <= 30; ++r) rows[r] = text_row(r);
                   // The three entries, then the first two letters of "Play": only the first entry
                   // and the letter P have colour 12.
                   colours = {cell_colour(8, 21), cell_colour(9, 21), cell_colour(10, 21),
                              cell_colour(25, 29), cell_colour(25, 30)};
               }},
              {"r"}},
             pick_saved_game);
    EXPECT_EQ(rows[6].substr(34, 11), "SAVED GAMES");
    EXPECT_EQ(rows[8].substr(20, 5), "Solo ");
    EXPECT_EQ(rows[9].substr(20, 4), "Duo ");
    EXPECT_EQ(rows[10].substr(20, 5), "Last ");
    EXPECT_EQ(rows[21].substr(20, 39), "Use the UP/DOWN arrow keys to highlight");
    EXPECT_EQ(rows[22].substr(20, 41), "the game you wish to play, then press one");
    EXPECT_EQ(rows[23].substr(20, 17), "of the following:");
    EXPECT_EQ(rows[25].substr(28, 21), "Play Highlighted Game");
    EXPECT_EQ(rows[26].substr(28, 25), "Delete Game from the List");
    EXPECT_EQ(rows[27].substr(28, 23), "Return to the Game Menu");
    EXPECT_EQ(colours, (std::vector<int>{12, 14, 14, 12, 14}));
    EXPECT_EQ(double(state.status_flag), 0);
    EXPECT_EQ(text_row(8), std::string(80, ' ')) << "R clears the screen";
}

// A load by the player in turn, with the keys that pick the record and the levels expected in the
// table.
struct LoadCase {
    const char* name;
    int player_count;
    int current_player;
    std::vector<Step> keys;
    std::vector<int> levels; // of rows 1 and 2 after the load
    // The score loaded for the player in turn. In the two-player case that is player 2 on level 6,
    // so 600 and not player 1's 500.
    double top_ten_mark;
};

void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

class Loading : public Picking, public testing::WithParamInterface<LoadCase> {};

TEST_P(Loading, PutsTheHighlightedRecordIntoTheGame) {
    const LoadCase& c = GetParam();
    state.player_count = c.player_count;
    state.current_player = c.current_player;
    // The records have sound on, so starting with it off shows that the 1 expected below came from
    // the file.
    state.sound_on = 0;
    run_with(c.keys, pick_saved_game);
    EXPECT_EQ(double(state.status_flag), 1);
    // Rows 1 and 2 are both checked. After a one-player load, row 2 must still be 0.
    for (int p = 1; p <= int(c.levels.size()); ++p) {
        EXPECT_EQ(double(state.PlayerTable[p].level), c.levels[p - 1]) << p;
        EXPECT_EQ(double(state.PlayerTable[p].score), c.levels[p - 1] * 100) << p;
    }
    EXPECT_EQ(double(state.sound_on), 1);
    EXPECT_EQ(double(state.top_ten_mark[c.current_player]), c.top_ten_mark);
    EXPECT_EQ(text_row(8), std::string(80, ' ')) << "the screen is cleared";
    EXPECT_EQ(saved_file(), games_file(mixed)) << "a load changes nothing in the file";
}

// In the last case "x" is ignored, three Downs stop at entry 3, Up goes to 2 and Down back to 3,
// so "Last" with level 9 and 900 points is loaded.
INSTANTIATE_TEST_SUITE_P(
    Cases, Loading,
    testing::Values(LoadCase{"TheFirst", 1, 1, {{"p"}}, {2, 0}, 200},
                    LoadCase{"TheTwoPlayerOneForThePlayerTwo", 2, 2, {{down}, {"P"}}, {5, 6}, 600},
                    LoadCase{"TheOneAfterATwoPlayerRecord",
                             1,
                             1,
                             {{"x"}, {down}, {down}, {down}, {up}, {down}, {"p"}},
                             {9, 0},
                             900}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST_F(Picking, ARecordForAnotherPlayerCountIsRefusedWithTheErrorScreen) {
    // The first entry, "Solo", holds one player, so a game for two cannot take it.
    state.player_count = 2;
    std::vector<std::string> rows(31);
    int colour = 0;
    run_with({{"p"},
              {"",
               [&] {
                   for (int r = 1; r <= 30; ++r) rows[r] = text_row(r);
                   colour = cell_colour(17, 5);
               }},
              {""}},
             pick_saved_game);
    EXPECT_EQ(double(state.status_flag), 3);
    // From column 5 to the edge are 76 cells: 51 of text and 25 blanks. Comparing the whole rest
    // of the row shows that nothing of the list is left behind the message.
    EXPECT_EQ(rows[17].substr(4), "ERROR:  You are attempting to load a 1 player saved" +
                                      std::string(80 - 4 - 51, ' '));
    EXPECT_EQ(rows[18].substr(4), "game into a 2 player game." + std::string(80 - 4 - 26, ' '));
    EXPECT_EQ(rows[20].substr(4, 39), "Press any key to reselect game options.");
    EXPECT_EQ(rows[8], std::string(80, ' ')) << "the list is cleared away";
    EXPECT_EQ(colour, 12);
}

TEST_F(Picking, DeletingTheTwoPlayerRecordKeepsTheOthersInOrder) {
    // The look runs inside the routine, after the delete: "Last" has moved up to row 9 while the
    // list is still open. "R" then leaves it.
    run_with(
        {{down}, {"d"}, {"y"}, {"", [] { EXPECT_EQ(text_row(9).substr(20, 5), "Last "); }}, {"R"}},
        pick_saved_game);
    EXPECT_EQ(saved_file(), games_file({mixed[0], mixed[2]}));
    EXPECT_EQ(double(state.status_flag), 0);
}

TEST_F(Picking, ANoToTheDeleteQuestionErasesItAndListsAgainFromTheFirst) {
    std::string question, after;
    int colours = 0;
    // "x" counts as a no here, unlike in the save question, which waits until it gets Y or N.
    run_with({{down},
              {"D"},
              {"", [&] { question = text_row(29).substr(14, 52); }},
              {"x"},
              {"",
               [&] {
                   after = text_row(29);
                   // Both colours in one number: 12 x 100 + 14 = 1214 means the first entry is
                   // highlighted and the second is not.
                   colours = cell_colour(8, 21) * 100 + cell_colour(9, 21);
               }},
              {"r"}},
             pick_saved_game);
    EXPECT_EQ(question, "Are you sure you want to delete this game?  (Y or N)");
    EXPECT_EQ(after, std::string(80, ' '));
    EXPECT_EQ(colours, 1214) << "the highlight is back on the first entry";
    EXPECT_EQ(saved_file(), games_file(mixed));
}

// Identical records are told apart by their place on the list: the highlighted one is the one
// saved before or deleted, also when another copy of the game put a game in front of them since
// they were listed.
struct SameGamesCase {
    const char* name;
    // The routine to run, save_game_dialog or pick_saved_game, so that one test body serves both.
    void (*routine)();
    std::vector<Step> keys;
    std::vector<std::vector<std::string>> after; // the records the file holds in the end
};

void PrintTo(const SameGamesCase& c, std::ostream* out) {
    *out << c.name;
}

class SameGames : public SavedGames, public testing::WithParamInterface<SameGamesCase> {};

const std::vector<std::string> same = record("Same", {4});
const std::vector<std::string> other = record("Other", {5});
const std::vector<std::string> first = record("First", {6});
// Rewrites the file from within a look, between two key presses, while the routine still shows the
// old list. Each listed game is now one place further down.
const Step another_copy_puts_one_first{
    "", [] {
        write_file("tundo44.fil", games_file({first, same, other, same}));
    }};

// Neither the old place nor the contents alone would find the game. Once the file has changed, the
// third place holds "Other", and "Same" is there twice; the third game listed must be found as the
// fourth.
TEST_P(SameGames, TheHighlightedOneIsTheOneChanged) {
    const SameGamesCase& c = GetParam();
    write_file("tundo44.fil", games_file({same, other, same}));
    run_with(c.keys, c.routine);
    EXPECT_EQ(saved_file(), games_file(c.after));
}

// When the first listed game is deleted after the change, the "Same" in second place goes and the
// one at the end stays, giving First, Other, Same. Deleting the third listed game takes the last
// one instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, SameGames,
    testing::Values(
        SameGamesCase{"SavedBeforeTheThird",
                      save_game_dialog,
                      std::vector<Step>{{"y"}, {"b"}, {down}, {down}, {"x"}} + typed("Dark run"),
                      {same, other, dark_run_record, same}},
        SameGamesCase{"TheThirdDeleted",
                      pick_saved_game,
                      {{down}, {down}, {"d"}, {"y"}, {"r"}},
                      {same, other}},
        SameGamesCase{
            "SavedBeforeTheThirdWhenAnotherCopyPutOneFirst",
            save_game_dialog,
            std::vector<Step>{{"y"}, {"b"}, {down}, {down}, {"x"}, another_copy_puts_one_first} +
                typed("Dark run"),
            {first, same, other, dark_run_record, same}},
        SameGamesCase{"TheThirdDeletedWhenAnotherCopyPutOneFirst",
                      pick_saved_game,
                      {{down}, {down}, {"d"}, another_copy_puts_one_first, {"y"}, {"r"}},
                      {first, same, other}},
        SameGamesCase{"TheFirstDeletedWhenAnotherCopyPutOneFirst",
                      pick_saved_game,
                      {{"d"}, another_copy_puts_one_first, {"y"}, {"r"}},
                      {first, other, same}}),
    [](const testing::TestParamInfo<SameGamesCase>& info) { return std::string(info.param.name); });

TEST_F(SavedGames, DeletingTheOnlyGameLeavesTheCountAlone) {
    write_file("tundo44.fil", old_games_file(1));
    run_with({{"d"}, {"Y"}, {"r"}}, pick_saved_game);
    // The rewritten count has its blanks, so this differs from the "0\r\n" of the other starting
    // files.
    EXPECT_EQ(saved_file(), " 0 \r\n");
}

struct EmptyCase {
    const char* name;
    std::vector<Step> keys;
};

void PrintTo(const EmptyCase& c, std::ostream* out) {
    *out << c.name;
}

class AnEmptyList : public SavedGames, public testing::WithParamInterface<EmptyCase> {};

TEST_P(AnEmptyList, SaysSoAndLeadsBackToTheGameTypeMenu) {
    // The 0 is written without blanks on purpose: a rewrite would turn it into " 0 ", so the
    // comparison at the end would notice even a save of the same empty list.
    write_file("tundo44.fil", "0\r\n");
    std::string message;
    int colour = 0;
    run_with(std::vector<Step>{{"",
                                [&] {
                                    message = text_row(8).substr(20, 24);
                                    colour = cell_colour(8, 21);
                                }}} +
                 GetParam().keys,
             pick_saved_game);
    EXPECT_EQ(message, "There are no saved games");
    EXPECT_EQ(colour, 12);
    EXPECT_EQ(double(state.status_flag), 0);
    EXPECT_EQ(saved_file(), "0\r\n") << "nothing was rewritten";
}

INSTANTIATE_TEST_SUITE_P(Cases, AnEmptyList,
                         testing::Values(EmptyCase{"Play", {{down}, {up}, {"p"}}},
                                         EmptyCase{"Delete", {{"d"}, {"y"}}},
                                         EmptyCase{"Return", {{down}, {"R"}}}),
                         [](const testing::TestParamInfo<EmptyCase>& info) {
                             return std::string(info.param.name);
                         });

// A file's bytes, the old games that can still be read from it, and whether it counts as damaged.
struct DamagedCase {
    const char* name;
    std::string content;
    std::vector<int> readable; // the old games read, by number
    bool damaged;              // so kept aside before the rewrite
};

void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.name;
}

// Unlike games_file, this takes the count as text and the line end as a parameter, so the count
// can be wrong and the lines can end in LF or CR alone.
std::string lines_joined(const std::vector<std::vector<std::string>>& records, const char* count,
                         const char* end = "\r\n") {
    std::string text = std::string(count) + end;
    for (const auto& r : records)
        for (const std::string& line : r) text += line + end;
    return text;
}

std::vector<std::vector<std::string>> old_games(int count) {
    std::vector<std::vector<std::string>> records;
    for (int i = 1; i <= count; ++i) records.push_back(old_game(i));
    return records;
}

std::vector<std::vector<std::string>> with_line(int count, int record, int line,
                                                const std::string& text) {
    std::vector<std::vector<std::string>> records = old_games(count);
    records[record - 1][line - 1] = text;
    return records;
}

std::vector<DamagedCase> damaged_files() {
    std::string truncated = lines_joined(old_games(3), " 3 ");
    // The last lines are five bytes each, so 40 bytes take away eight: the sound and fields 24 to
    // 30 of the third game.
    truncated.resize(truncated.size() - 40);
    std::string binary;
    // 37 is odd, so 256 steps go through every byte value before any repeats, and 600 bytes hold
    // each value at least twice, the same on every run.
    for (int i = 0; i < 600; ++i) binary += char((i * 37 + 11) % 256);
    // A bad number in a field or the sound costs only its own record, since the player count still
    // tells where the next one starts: text in game 2 leaves {1, 3}. A bad player count ends the
    // reading there. A count line that is no whole number from 0 up loses everything, and one
    // above ten reads ten. An overlong description is cut and its record kept, but the file is
    // still damaged. Blank lines at the end and lone LF or CR line ends do no harm.
    return {
        {"Empty", "", {}, false},
        {"StartUpZero", "0\r\n", {}, false},
        {"BlankLinesOnly", "\r\n \r\n", {}, false},
        {"CountNotANumber", lines_joined(old_games(2), "two"), {}, true},
        {"CountBelowZero", lines_joined(old_games(2), " -1 "), {}, true},
        {"CountNotWhole", lines_joined(old_games(2), " 1.5 "), {}, true},
        {"CountAboveTenReadsTen",
         lines_joined(old_games(12), " 12 "),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         true},
        {"CountLowerThanTheRecords", lines_joined(old_games(3), " 2 "), {1, 2}, true},
        {"CountHigherThanTheRecords", lines_joined(old_games(2), " 5 "), {1, 2}, true},
        {"LastRecordCutShort", truncated, {1, 2}, true},
        // A record's length follows from its player count: without one, the reading ends.
        {"PlayerCountThree", lines_joined(with_line(3, 2, 2, " 3 "), " 3 "), {1}, true},
        {"PlayerCountZero", lines_joined(with_line(3, 1, 2, " 0 "), " 3 "), {}, true},
        {"TextWhereANumberBelongs", lines_joined(with_line(3, 2, 9, "abc"), " 3 "), {1, 3}, true},
        {"TextInTheLastRecord", lines_joined(with_line(3, 3, 9, "twelve"), " 3 "), {1, 2}, true},
        // Kept, it would be written back as INF, and the next reading would lose the record.
        {"NumberBeyondSingles", lines_joined(with_line(3, 2, 7, " 1E+39 "), " 3 "), {1, 3}, true},
        {"SoundNotANumber", lines_joined(with_line(3, 2, 33, "on"), " 3 "), {1, 3}, true},
        {"AVeryLongNumberLine",
         lines_joined(with_line(2, 1, 5, std::string(5000, '7')), " 2 "),
         {2},
         true},
        // Cut at the reader's bound, it would read as 7 and lose the rest.
        {"ANumberLongerThanALine",
         lines_joined(with_line(2, 1, 5, " 7" + std::string(998, ' ') + "5 "), " 2 "),
         {2},
         true},
        {"ADescriptionTooLong",
         lines_joined(with_line(2, 2, 1, std::string(41, 'd')), " 2 "),
         {1, 2},
         true},
        {"BlankLinesAfterTheLastRecord",
         lines_joined(old_games(2), " 2 ") + "\r\n  \r\n",
         {1, 2},
         false},
        {"LoneLineFeeds", lines_joined(old_games(2), " 2 ", "\n"), {1, 2}, false},
        {"LoneCarriageReturns", lines_joined(old_games(2), " 2 ", "\r"), {1, 2}, false},
        {"NoLineEnds", " 2 Game 1 1 1 0 0", {}, true},
        {"Binary", binary, {}, true},
    };
}

class ADamagedFile : public SavedGames, public testing::WithParamInterface<DamagedCase> {};

// Read without a crash as far as it is valid; a save then keeps every record that was read,
// and the bytes of a damaged file are kept beside it first.
TEST_P(ADamagedFile, KeepsEveryRecordThatCanBeReadAndTheDamagedBytes) {
    const DamagedCase& c = GetParam();
    write_file("tundo44.fil", c.content);
    const std::vector<SavedGame> games = read_saved_games();
    // Stops the test on a wrong count, since the loop below uses the index in both lists.
    ASSERT_EQ(games.size(), c.readable.size());
    // Index 0 is field 1, the level, and old game i is on level i, so the level tells which game
    // was read.
    for (std::size_t i = 0; i < games.size(); ++i) EXPECT_EQ(games[i].fields[0], c.readable[i]);

    // With ten games "a" does nothing, so the save has to go over the first entry with "b" and
    // "x". Otherwise it adds the new game at the end.
    const bool full = games.size() == 10;
    // Capturing starts after the direct read above, so what is compared is the output of the
    // dialog alone.
    testing::internal::CaptureStderr();
    run_with(std::vector<Step>{{"y"}, {full ? "b" : "a"}} + std::vector<Step>(full ? 1 : 0, {"x"}) +
                 typed("Dark run"),
             save_game_dialog);
    const std::string said = testing::internal::GetCapturedStderr();
    std::vector<std::vector<std::string>> wanted;
    for (int i : c.readable) wanted.push_back(old_game(i));
    // The 41 letters of the second record are cut when read, so the save writes 40 of them back.
    if (std::string(c.name) == "ADescriptionTooLong") wanted[1][0] = std::string(40, 'd');
    if (full)
        wanted[0] = dark_run_record;
    else
        wanted.push_back(dark_run_record);
    EXPECT_EQ(saved_file(), games_file(wanted));
    EXPECT_EQ(std::filesystem::exists("tundo44.fil.damaged"), c.damaged);
    if (c.damaged) {
        EXPECT_EQ(read_file("tundo44.fil.damaged"), c.content);
        // The whole output is compared, so a warning given twice would fail as well.
        EXPECT_EQ(said, "tundo: tundo44.fil could not be read whole; its bytes are kept in "
                        "tundo44.fil.damaged\n");
    } else {
        EXPECT_EQ(said, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ADamagedFile, testing::ValuesIn(damaged_files()),
                         [](const testing::TestParamInfo<DamagedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SavedGames, AMissingFileListsNothingAndASaveMakesIt) {
    // A missing file reads as an empty list, not as an error.
    EXPECT_TRUE(read_saved_games().empty());
    run_with(std::vector<Step>{{"y"}, {"a"}} + typed("Dark run"), save_game_dialog);
    EXPECT_EQ(saved_file(), games_file({dark_run_record}));
}

TEST_F(SavedGames, AVeryLongDescriptionIsReadAsItsFirstForty) {
    // A description far over the limit is still cut to its start, where a number line of such
    // length costs its record.
    write_file("tundo44.fil", lines_joined(with_line(1, 1, 1, std::string(3000, 'd')), " 1 "));
    const std::vector<SavedGame> games = read_saved_games();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].description, std::string(40, 'd'));
}

// A save or a delete that must fail on a read-only file, with the place and text of the message
// expected.
struct UnwritableCase {
    const char* name;
    void (*routine)();
    std::vector<Step> keys;
    // Row and column count from 1, as on the screen; the test takes 1 off each to index the rows
    // it kept.
    int row; // of the message on the screen, at column `column`
    int column;
    std::string message;
    int press_row; // of "Press any key."
    // After the save dialog, 1 stands for a failed save that was given up, beside 0 for a save and
    // 2 for a no at the start. After the list, 0 is a return to the menu.
    int status_flag;
};

void PrintTo(const UnwritableCase& c, std::ostream* out) {
    *out << c.name;
}

class AFileThatCannotBeWritten : public SavedGames,
                                 public testing::WithParamInterface<UnwritableCase> {};

// The old file stays, the player is told why in red and the wait is for a key, and the game
// goes on: a save can be tried again or left, a delete goes back to the list. The player made
// the file read-only.
TEST_P(AFileThatCannotBeWritten, StaysAsItWasAndThePlayerIsToldWhy) {
    const UnwritableCase& c = GetParam();
    write_file("tundo44.fil", old_games_file(2));
    std::filesystem::permissions("tundo44.fil", std::filesystem::perms(0444));
    testing::internal::CaptureStderr();
    std::vector<std::string> at_the_key;
    int colour = 0;
    // The case is const, so its keys are copied before the shared ending is added: a look at the
    // message, a key to go on, and a key to leave.
    std::vector<Step> keys = c.keys;
    keys.push_back({"", [&] {
                        at_the_key = screen_rows();
                        colour = cell_colour(c.row, c.column);
                    }});
    keys.push_back({"x"});
    // The expected flag tells the routines apart: the save dialog asks whether to try again and
    // gets "n", while the list is left with "r".
    keys.push_back({c.status_flag == 1 ? "n" : "r"});
    run_with(keys, c.routine);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(saved_file(), old_games_file(2));
    EXPECT_EQ(double(state.status_flag), c.status_flag);
    EXPECT_EQ(error, "tundo: cannot write tundo44.fil: it is read-only\n");
    // The file must still be read-only, so the failed write has neither lifted the protection nor
    // put a new file in its place.
    EXPECT_EQ(std::filesystem::status("tundo44.fil").permissions(), std::filesystem::perms(0444));
    // The look has to have run, or the indexing below would go past the end of an empty list.
    ASSERT_EQ(at_the_key.size(), 30u);
    EXPECT_EQ(at_the_key[c.row - 1].substr(c.column - 1, c.message.size()), c.message);
    EXPECT_EQ(colour, 12);
    EXPECT_EQ(at_the_key[c.press_row - 1].substr(c.column - 1, 14), "Press any key.");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AFileThatCannotBeWritten,
    testing::Values(UnwritableCase{"Save", save_game_dialog,
                                   std::vector<Step>{{"y"}, {"a"}} + typed("Dark run"), 21, 21,
                                   "Could not save the game:", 23, 1},
                    UnwritableCase{"Delete",
                                   pick_saved_game,
                                   {{"d"}, {"y"}},
                                   29,
                                   15,
                                   "Could not delete the game: the saved games are read-only",
                                   30,
                                   0}),
    [](const testing::TestParamInfo<UnwritableCase>& info) {
        return std::string(info.param.name);
    });

// After a failed save the dialog asks again; a yes lists the games afresh and saves the game
// once the file can be written.
TEST_F(SavedGames, AFailedSaveCanBeTriedAgain) {
    write_file("tundo44.fil", old_games_file(2));
    std::filesystem::permissions("tundo44.fil", std::filesystem::perms(0444));
    std::vector<std::string> failed;
    std::vector<std::string> asked;
    // "y" leads back to the choice screen, so "a" and the description have to be given a second
    // time.
    run_with(std::vector<Step>{{"y"}, {"a"}} + typed("Dark run") +
                 std::vector<Step>{{"", [&] { failed = screen_rows(); }},
                                   {"x"},
                                   {"",
                                    [&] {
                                        asked = screen_rows();
                                        // The file becomes writable while the question is waiting,
                                        // after the first try has failed and before "y" starts the
                                        // second.
                                        std::filesystem::permissions("tundo44.fil",
                                                                     std::filesystem::perms(0644));
                                    }},
                                   {"y"},
                                   {"a"}} +
                 typed("Dark run"),
             save_game_dialog);
    ASSERT_EQ(failed.size(), 30u);
    // Index 20 is row 21. The message has 24 characters, and the 15 blanks bring it to the 39 of
    // the description prompt shown there before, so leftovers of that prompt would be seen.
    EXPECT_EQ(failed[20].substr(20, 39), "Could not save the game:" + std::string(15, ' '));
    EXPECT_EQ(failed[21].substr(20, 29), "the saved games are read-only");
    EXPECT_EQ(asked[22].substr(20, 38), "Would you like to try again?  (Y or N)");
    EXPECT_EQ(double(state.status_flag), 0);
    // The new game is there once, after the two old ones: the failed try has left nothing behind.
    EXPECT_EQ(saved_file(), games_file({old_game(1), old_game(2), dark_run_record}));
}

} // namespace
