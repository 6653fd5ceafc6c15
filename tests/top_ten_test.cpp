// The scoreboard and its file: the placing, the board on the screen, the name entry, and the
// file read tolerantly and rewritten whole.
#include "game/state.h"
#include "menu_keys.h"
#include "run_helpers.h"
#include "store/data_files.h"
#include "store/top_ten.h"

#include <filesystem>
#include <map>
#include <optional>

namespace {

// Runs the test inside a fresh folder, which the data files are then kept in.
struct InTempDir {
    // Destroyed after the destructor's body has run, so the process is back in the previous folder
    // before this one is given up.
    TempDir dir;
    std::filesystem::path previous = std::filesystem::current_path();
    InTempDir() { std::filesystem::current_path(dir.path); }
    ~InTempDir() { std::filesystem::current_path(previous); }
};

// The three lines of a place as they stand in the file.
struct Place {
    std::string name;
    // Kept as text because the files are compared byte by byte: "0" and " 0 " are different lines.
    std::string score;
    std::string level;
};

// The numbers have no blanks around them, so any rewrite of this board shows in the bytes.
const Place startup_empty{"-", "0", "0"};
const Place cleared_empty{" ", " 0 ", " 0 "};
// What a rewrite puts where no place could be read.
const Place read_empty{"", " 0 ", " 0 "};
// The start-up place once it has been read and written back: the name stays, the numbers gain
// their blanks.
const Place rewritten_startup_empty{"-", " 0 ", " 0 "};

// The file of these places, filled up to ten with `filler`.
std::string board_file(std::vector<Place> places, const Place& filler) {
    // Works on a copy; no places at all gives ten fillers, and more than ten would be cut to ten.
    places.resize(10, filler);
    std::string text;
    for (const Place& p : places) text += p.name + "\r\n" + p.score + "\r\n" + p.level + "\r\n";
    return text;
}

// Each name typed a second apart, a key every 10 ms (more at once would overfill the key
// queue), each ended by Enter.
std::vector<Press> typing(const std::vector<std::string>& names) {
    std::vector<Press> presses;
    for (std::size_t n = 0; n < names.size(); ++n) {
        // For Ann and Lee: A comes at 1.00 s, n at 1.01 and 1.02, Enter at 1.03, and L at 2.00.
        const std::int64_t start = std::int64_t(n + 1) * seconds;
        const std::string keys = names[n] + "\r";
        for (std::size_t i = 0; i < keys.size(); ++i)
            presses.push_back({start + std::int64_t(i) * 10 * ms, keys.substr(i, 1)});
    }
    return presses;
}

// Each test gets a folder, a game state and a screen of its own. The usual course is to write a
// board file, set the player's score and level, ask probe() for the place, then run offer() or
// view() and compare the screen shots and the file's bytes.
class TopTen : public testing::Test {
  protected:
    void SetUp() override {
        // The state is global: a mark or score left by an earlier test would change the place
        // found.
        state = GameState{};
        set_screen_mode();
        state.current_player = 1;
    }
    static void player_with(double score, double level) {
        player().score = score;
        player().level = level;
    }
    // The probe as the game-over screen asks it: the place, 11 when off the board.
    static int probe() {
        // The flag turns offer_top_ten into a question that leaves its answer in top_ten_place. It
        // must go back to 0, or the offer() that follows would only probe again.
        state.top_ten_probe = 1;
        offer_top_ten();
        state.top_ten_probe = 0;
        return index_of(state.top_ten_place);
    }
    // The full form, the names typed in turn; the screen at each name, and at the end.
    static std::vector<ScreenShot> offer(const std::vector<std::string>& names) {
        // There is a shot for each key, taken before the key takes effect, so the first one shows
        // the empty prompt. The shot added at the end means back() works even when no key was
        // given.
        std::vector<ScreenShot> shots = run_with_keys(offer_top_ten, typing(names));
        shots.push_back(ScreenShot::now());
        return shots;
    }
    // The shot at the one key given, so the board is still up; at() throws if no shot was taken.
    static ScreenShot view() { return run_with_keys(view_top_ten, keys_in_turn({" "})).at(0); }

    InTempDir here;
};

TEST_F(TopTen, AnnsFirstGameOnTheStartUpBoard) {
    write_file(top_ten_file, board_file({}, startup_empty));
    player_with(12500, 14);
    EXPECT_EQ(probe(), 1);
    const std::vector<ScreenShot> shots = offer({"Ann"});

    // The rewrite touches all ten places: the nine left keep their "-", but their numbers now have
    // blanks.
    EXPECT_EQ(read_file(top_ten_file),
              board_file({{"Ann", " 12500 ", " 14 "}}, rewritten_startup_empty));
    EXPECT_FALSE(std::filesystem::exists(top_ten_temp_file));

    const ScreenShot& asking = shots.front();
    EXPECT_EQ(asking.text(25, 22, 26), "Player 1 Enter your name: ");
    // Level and score stand in the row before a name is typed. The name takes 16 columns from 25,
    // so the 14 begins at column 42 and the 12500 at 48, which are the cells whose colour is read.
    EXPECT_EQ(asking.text(13, 25, 30), std::string(16, ' ') + " 14    12500  ");
    EXPECT_EQ(asking.colour(13, 42), 12);
    EXPECT_EQ(asking.colour(13, 48), 12);

    const ScreenShot& board = shots.back();
    EXPECT_EQ(board.text(9, 26, 28), "THE BEST PLAYERS OF ALL TIME");
    EXPECT_EQ(board.text(11, 26, 27), "Name          Level   Score");
    EXPECT_EQ(board.text(13, 25, 30), "Ann" + std::string(13, ' ') + " 14    12500  ");
    EXPECT_EQ(board.colour(13, 25), 12);
    // The places not just won are in 14 rather than 12, and their one-character name "-" is not
    // shown.
    for (int row = 14; row <= 22; ++row) {
        EXPECT_EQ(board.text(row, 25, 30), std::string(16, ' ') + " 0     0      ") << row;
        EXPECT_EQ(board.colour(row, 42), 14) << row;
        EXPECT_EQ(board.colour(row, 48), 14) << row;
    }
    EXPECT_EQ(board.text(25, 22, 59), std::string(59, ' '));
    for (auto [x, y] : {std::pair{160, 120}, {470, 370}, {300, 145}, {160, 300}})
        EXPECT_EQ(board.pixels[y * screen_width + x], 12) << x << "," << y;
}

// Ten places of falling scores; the newcomer, "New" on level 7, is placed among them.
const std::map<std::string, Place> players{
    {"Ann", {"Ann", " 10000 ", " 10 "}}, {"Bob", {"Bob", " 9000 ", " 9 "}},
    {"Cy", {"Cy", " 8000 ", " 8 "}},     {"Dee", {"Dee", " 7000 ", " 7 "}},
    {"Eve", {"Eve", " 6000 ", " 6 "}},   {"Fay", {"Fay", " 5000 ", " 5 "}},
    {"Gus", {"Gus", " 4000 ", " 4 "}},   {"Hal", {"Hal", " 3000 ", " 3 "}},
    {"Ivy", {"Ivy", " 2000 ", " 2 "}},   {"Jo", {"Jo", " 1000 ", " 1 "}},
};
const std::vector<std::string> full_board{"Ann", "Bob", "Cy",  "Dee", "Eve",
                                          "Fay", "Gus", "Hal", "Ivy", "Jo"};

// score is used for "New" only, so a board without the newcomer can pass an empty string; a name
// that is not in players throws.
std::string file_of_names(const std::vector<std::string>& names, const std::string& score) {
    std::vector<Place> places;
    for (const std::string& name : names)
        places.push_back(name == "New" ? Place{"New", score, " 7 "} : players.at(name));
    return board_file(places, read_empty);
}

struct PlacingCase {
    const char* label;
    double score;
    const char* score_text;
    int place;
    std::vector<std::string> after; // the board afterwards, by name
};

void PrintTo(const PlacingCase& c, std::ostream* out) {
    *out << c.label;
}

class Placing : public TopTen, public testing::WithParamInterface<PlacingCase> {};

// A tie does not pass: 8000 meets Cy's 8000 and goes below it to place 4, while 8001 takes place
// 3. Against Jo's 1000 in the tenth place, 1000 stays off and 1001 gets on.
TEST_P(Placing, PassesOnlyTheScoresItBeats) {
    const PlacingCase& c = GetParam();
    const std::string before = file_of_names(full_board, "");
    write_file(top_ten_file, before);
    player_with(c.score, 7);

    EXPECT_EQ(probe(), c.place);
    EXPECT_TRUE(ScreenShot::now().blank()) << "the probe draws nothing";
    EXPECT_EQ(read_file(top_ten_file), before) << "the probe writes nothing";

    // Off the board no name is asked, so no key is given and the form has to return by itself.
    offer(c.place < 11 ? std::vector<std::string>{"New"} : std::vector<std::string>{});
    EXPECT_EQ(read_file(top_ten_file), file_of_names(c.after, c.score_text));
}

INSTANTIATE_TEST_SUITE_P(
    Scores, Placing,
    testing::Values(
        PlacingCase{"EqualToTheTenth", 1000, " 1000 ", 11, full_board},
        PlacingCase{"BelowTheTenth", 999, " 999 ", 11, full_board},
        PlacingCase{"JustAboveTheTenth",
                    1001,
                    " 1001 ",
                    10,
                    {"Ann", "Bob", "Cy", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy", "New"}},
        PlacingCase{"EqualToTheThird",
                    8000,
                    " 8000 ",
                    4,
                    {"Ann", "Bob", "Cy", "New", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy"}},
        PlacingCase{"JustAboveTheThird",
                    8001,
                    " 8001 ",
                    3,
                    {"Ann", "Bob", "New", "Cy", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy"}},
        PlacingCase{"AboveAll",
                    20000,
                    " 20000 ",
                    1,
                    {"New", "Ann", "Bob", "Cy", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy"}}),
    [](const testing::TestParamInfo<PlacingCase>& info) { return info.param.label; });

// With no file the board counts as empty, so even 500 is first; asking must not create the file.
TEST_F(TopTen, TheProbeMakesNoFileWhenThereIsNone) {
    player_with(500, 2);
    EXPECT_EQ(probe(), 1);
    EXPECT_FALSE(std::filesystem::exists(top_ten_file));
    EXPECT_TRUE(ScreenShot::now().blank());
}

// place is 11 when the mark keeps out a score that the board alone would put first.
struct MarkCase {
    double score;
    double mark;
    int place;
};

void PrintTo(const MarkCase& c, std::ostream* out) {
    *out << "score " << c.score << ", mark " << c.mark;
}

class TopTenMark : public TopTen, public testing::WithParamInterface<MarkCase> {};

// A score is offered only when it rose above the one last offered.
TEST_P(TopTenMark, OffersOnlyAScoreAboveTheMark) {
    const MarkCase& c = GetParam();
    // Every place holds 0, so by the board alone 5000 would be first, and an 11 can only come from
    // the mark.
    const std::string before = board_file({}, startup_empty);
    write_file(top_ten_file, before);
    player_with(c.score, 3);
    state.top_ten_mark[1] = c.mark;
    EXPECT_EQ(probe(), c.place);
    // The full form must obey the mark as the probe does. The file would show even a rewrite
    // without a new entry, as "0" would become " 0 ".
    if (c.place == 11) {
        const ScreenShot board = offer({}).back();
        EXPECT_EQ(board.text(25, 22, 59), std::string(59, ' ')) << "no name is asked";
        EXPECT_EQ(read_file(top_ten_file), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Marks, TopTenMark,
                         testing::Values(MarkCase{5000, 5000, 11}, MarkCase{5000, 6000, 11},
                                         MarkCase{5000, 4999, 1}),
                         [](const testing::TestParamInfo<MarkCase>& info) {
                             const MarkCase& c = info.param;
                             return std::string(c.score > c.mark    ? "ScoreAboveTheMark"
                                                : c.score == c.mark ? "ScoreAtTheMark"
                                                                    : "ScoreBelowTheMark");
                         });

// Player 1's mark of 9000 is above the 5000, so the place would be 11 if the wrong player's mark
// were read.
TEST_F(TopTen, TheMarkIsThePlayersOwn) {
    state.current_player = 2;
    state.top_ten_mark[1] = 9000;
    state.PlayerTable[2].score = 5000;
    state.PlayerTable[2].level = 4;
    EXPECT_EQ(probe(), 1);
    const ScreenShot asking = offer({"Lee"}).front();
    EXPECT_EQ(asking.text(25, 22, 9), "Player 2 ");
    // No file was there to read, so the other nine places are written with empty names and not
    // with "-".
    EXPECT_EQ(read_file(top_ten_file), board_file({{"Lee", " 5000 ", " 4 "}}, read_empty));
}

struct NameCase {
    const char* label;
    std::vector<std::string> typed;
    std::string stored;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.label;
}

class NameEntry : public TopTen, public testing::WithParamInterface<NameCase> {};

TEST_P(NameEntry, KeepsOnlyNamesThatReadBackAsWritten) {
    const NameCase& c = GetParam();
    // Ann's 10000 stays first, so the 700 lands in place 2, on screen row 14.
    write_file(top_ten_file, board_file({players.at("Ann")}, read_empty));
    player_with(700, 2);
    const std::vector<ScreenShot> shots = offer(c.typed);

    EXPECT_EQ(read_file(top_ten_file),
              board_file({players.at("Ann"), {c.stored, " 700 ", " 2 "}}, read_empty));
    // Every name refused is asked for again at the same place, the old typing erased.
    std::size_t first_key = 0;
    // Each name uses one shot per character and one for Enter, so after the five characters of
    // Ann"s the next prompt is shot 6. first_key thus points at the first key of a name, when
    // nothing of it is typed yet.
    for (const std::string& name : c.typed) {
        EXPECT_EQ(shots.at(first_key).text(25, 22, 59),
                  "Player 1 Enter your name: " + std::string(33, ' '))
            << name;
        first_key += name.size() + 1;
    }
    const ScreenShot& board = shots.back();
    EXPECT_EQ(board.text(25, 22, 59), std::string(59, ' '));
    // The name column is 16 wide and a stored name at most 15, so the padding count stays above 0.
    // The single Z shows here because it was just typed; a later view leaves it out.
    EXPECT_EQ(board.text(14, 25, 16), c.stored + std::string(16 - c.stored.size(), ' '));
    if (!c.stored.empty()) {
        EXPECT_EQ(board.colour(14, 25), 12);
    }
}

// Fifteen characters is the limit. A comma or an inner quote is refused; blanks around a name are
// dropped, and so are quotes around it, unless they hold blanks at the ends: "Lee" in quotes is
// stored as Lee, but with blanks inside the quotes it is asked again. An empty name is accepted.
INSTANTIATE_TEST_SUITE_P(
    Names, NameEntry,
    testing::Values(NameCase{"FifteenCharacters", {"ABCDEFGHIJKLMNO"}, "ABCDEFGHIJKLMNO"},
                    NameCase{"SixteenAskedAgain", {"ABCDEFGHIJKLMNOP", "Ann"}, "Ann"},
                    NameCase{"CommaAskedAgain", {"\"Ann, Lee\"", "Ann Lee"}, "Ann Lee"},
                    NameCase{"QuoteAskedAgain", {"Ann\"s", "Anns"}, "Anns"},
                    NameCase{"BlanksDropped", {"  Lee  "}, "Lee"},
                    NameCase{"QuotedBlanksAskedAgain", {"\" Lee \"", "\"Lee\""}, "Lee"},
                    NameCase{"Empty", {""}, ""}, NameCase{"OneCharacter", {"Z"}, "Z"}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.label; });

TEST_F(TopTen, AOneCharacterNameIsStoredButNotShown) {
    write_file(top_ten_file, board_file({}, startup_empty));
    player_with(300, 1);
    offer({"Z"});
    EXPECT_EQ(read_file(top_ten_file),
              board_file({{"Z", " 300 ", " 1 "}}, rewritten_startup_empty));
    // The view goes by the file, and there a one-character name shows as blanks, which is also how
    // "-" and " " stay unseen.
    const ScreenShot board = view();
    EXPECT_EQ(board.text(13, 25, 30), std::string(16, ' ') + " 1     300    ");
}

// Starts from ten full places, so one left over would show. The result looks like the start-up
// board on the screen but differs from it in the file.
TEST_F(TopTen, ClearingWritesTenBlankPlaces) {
    write_file(top_ten_file, file_of_names(full_board, ""));
    clear_top_ten();
    EXPECT_EQ(read_file(top_ten_file), board_file({}, cleared_empty));
}

// The start-up board and a cleared one both show ten rows with no names and 0, 0.
class EmptyBoard : public TopTen, public testing::WithParamInterface<bool> {};

TEST_P(EmptyBoard, ShowsTenRowsOfNoughts) {
    if (GetParam())
        clear_top_ten();
    else
        write_file(top_ten_file, board_file({}, startup_empty));
    // Fills the whole screen with colour 9, so that a part the view fails to clear would spoil the
    // rows or the pixel at 5, 5 below.
    fill_box(0, 0, 639, 479, 9);
    const ScreenShot board = view();
    EXPECT_EQ(board.text(9, 26, 28), "THE BEST PLAYERS OF ALL TIME");
    EXPECT_EQ(board.text(11, 26, 27), "Name          Level   Score");
    for (int row = 13; row <= 22; ++row) {
        // Columns 22 to 58: 19 blanks up to column 40, then " 0 " from 41 and again from 47, which
        // puts the noughts at 42 and 48.
        EXPECT_EQ(board.text(row, 22, 37),
                  std::string(19, ' ') + " 0 " + "   " + " 0 " + std::string(9, ' '))
            << row;
        EXPECT_EQ(board.colour(row, 42), 14) << row;
        EXPECT_EQ(board.colour(row, 48), 14) << row;
    }
    EXPECT_EQ(board.text(23, 22, 37), std::string(37, ' '));
    EXPECT_EQ(board.pixels[5 * screen_width + 5], 0) << "the screen is cleared first";
}

INSTANTIATE_TEST_SUITE_P(Forms, EmptyBoard, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Cleared" : "StartUp";
                         });

const Place ann{"Ann", " 12500 ", " 14 "};
const Place bob{"Bob", " 900 ", " 3 "};
const Place empty_place = read_empty;

// An unreadable place between others stands in readable as empty_place, so those after it keep
// their rank; ones at the end can be left out, since the expected file is filled up with the same.
struct DamagedCase {
    const char* label;
    std::optional<std::string> content; // nothing: no file at all
    std::vector<Place> readable;        // the places read, in their places
    bool damaged;                       // so kept aside before the rewrite
};

// Makes the same 5120 bytes every time. 37 is odd, so each round of 256 hits every byte value
// once, line ends and zero among them, and round shifts where it starts.
std::string binary_bytes() {
    std::string bytes;
    for (int round = 0; round < 20; ++round)
        for (int c = 0; c < 256; ++c) bytes += char((c * 37 + round) & 255);
    return bytes;
}

void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.label;
}

class DamagedFile : public TopTen, public testing::WithParamInterface<DamagedCase> {};

// The newcomer tops the board, and the rewrite keeps every place that could be read below it,
// each in its place, the tenth giving way; a damaged file's bytes are kept beside it first.
TEST_P(DamagedFile, KeepsEveryPlaceThatCanBeReadAndTheDamagedBytes) {
    const DamagedCase& c = GetParam();
    if (c.content) write_file(top_ten_file, *c.content);
    player_with(99999, 5);
    EXPECT_EQ(probe(), 1);
    // Captured after the probe, so said holds only what the rewrite prints.
    testing::internal::CaptureStderr();
    offer({"New"});
    const std::string said = testing::internal::GetCapturedStderr();
    std::vector<Place> after{{"New", " 99999 ", " 5 "}};
    // The newcomer has taken the first of ten places, so of a full list nine still fit: with
    // full_board_without(3), Jo in the tenth falls out.
    for (const Place& p : c.readable)
        if (after.size() < 10) after.push_back(p);
    EXPECT_EQ(read_file(top_ten_file), board_file(after, read_empty));
    const std::string kept = std::string(top_ten_file) + ".damaged";
    EXPECT_EQ(std::filesystem::exists(kept), c.damaged);
    if (c.damaged) {
        EXPECT_EQ(read_file(kept), *c.content);
        EXPECT_EQ(said, "tundo: tundott.dat could not be read whole; its bytes are kept in "
                        "tundott.dat.damaged\n");
    } else {
        EXPECT_EQ(said, "");
    }
}

const std::string ann_lines = "Ann\r\n 12500 \r\n 14 \r\n";
const std::string bob_lines = "Bob\r\n 900 \r\n 3 \r\n";

// The full board of falling scores with one line of one place replaced.
std::string full_board_with(int place, int line, const std::string& text) {
    std::vector<Place> places;
    for (const std::string& name : full_board) places.push_back(players.at(name));
    // The pointers are taken once the vector is full, since a growing vector moves its elements.
    // place and line count from 1: (3, 2, "abc") turns Cy's " 8000 " into abc.
    std::string* lines[] = {&places[place - 1].name, &places[place - 1].score,
                            &places[place - 1].level};
    *lines[line - 1] = text;
    return board_file(places, read_empty);
}

std::vector<Place> full_board_without(int place) {
    std::vector<Place> places;
    for (const std::string& name : full_board) places.push_back(players.at(name));
    places[place - 1] = empty_place;
    return places;
}

// These read as whole: no file, only blank lines, lines ended by CR, LF or both, a last line
// without its end, an empty number line (0) and a signed number. These are damage: a place cut
// short, text for a number, a name the entry would refuse, a value too large for a single (1E+39,
// where the limit is about 3.4E+38), and lines after the thirtieth unless blank. Text or an
// overlong line costs only its own place, and those after it keep their rank.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    testing::Values(
        DamagedCase{"Missing", std::nullopt, {}, false}, DamagedCase{"Empty", "", {}, false},
        DamagedCase{"BlankLinesOnly", "\r\n  \r\n\r\n\r\n", {}, false},
        DamagedCase{"ScoreOfThirdPlaceNotANumber", full_board_with(3, 2, "abc"),
                    full_board_without(3), true},
        DamagedCase{"NameWithACommaInFifthPlace", full_board_with(5, 1, "Smith, J"),
                    full_board_without(5), true},
        DamagedCase{"CutInsideAPlace", ann_lines + "Bob\r\n 900 \r\n", {ann}, true},
        DamagedCase{"TextForANumber",
                    ann_lines + "Bob\r\n lots \r\n 3 \r\n" + bob_lines,
                    {ann, empty_place, bob},
                    true},
        DamagedCase{"EmptyNumberLineReadsAsNought",
                    ann_lines + "Bob\r\n\r\n 3 \r\n" + bob_lines,
                    {ann, {"Bob", " 0 ", " 3 "}, bob},
                    false},
        DamagedCase{"SignedNumberLine",
                    ann_lines + "Bob\r\n+900\r\n +3 \r\n" + bob_lines,
                    {ann, bob, bob},
                    false},
        DamagedCase{"NumberBeyondSingles",
                    ann_lines + "Bob\r\n 1E+39 \r\n 3 \r\n" + bob_lines,
                    {ann, empty_place, bob},
                    true},
        DamagedCase{"LongNameLine",
                    ann_lines + std::string(10000, 'x') + "\r\n 5 \r\n 1 \r\n" + bob_lines,
                    {ann, empty_place, bob},
                    true},
        DamagedCase{"LongNumberLine",
                    ann_lines + "Bob\r\n" + std::string(10000, '9') + "\r\n 1 \r\n" + bob_lines,
                    {ann, empty_place, bob},
                    true},
        // Cut at the reader's bound, it would read as 900 and lose the rest.
        DamagedCase{"NumberLongerThanALine",
                    ann_lines + "Bob\r\n 900" + std::string(997, ' ') + "1 \r\n 3 \r\n" + bob_lines,
                    {ann, empty_place, bob},
                    true},
        DamagedCase{"NameTooLong",
                    ann_lines + "ABCDEFGHIJKLMNOP\r\n 5 \r\n 1 \r\n",
                    {ann, empty_place},
                    true},
        DamagedCase{"QuotedNameWithAComma",
                    ann_lines + "\"Ann, Lee\"\r\n 5 \r\n 1 \r\n",
                    {ann, empty_place},
                    true},
        DamagedCase{"QuotedNameWithABlankAtItsEnd",
                    ann_lines + "\"Lee \"\r\n 5 \r\n 1 \r\n" + bob_lines,
                    {ann, empty_place, bob},
                    true},
        DamagedCase{"NoLineEnds", "Ann 12500 14 Bob 900 3", {}, true},
        DamagedCase{"LastLineWithoutItsEnd", "Ann\r\n 12500 \r\n 14 ", {ann}, false},
        DamagedCase{
            "CarriageReturnsOnly", "Ann\r 12500 \r 14 \rBob\r 900 \r 3 \r", {ann, bob}, false},
        DamagedCase{"LineFeedsOnly", "Ann\n 12500 \n 14 \nBob\n 900 \n 3 \n", {ann, bob}, false},
        DamagedCase{"BlankLinesAfterTheTenth", file_of_names(full_board, "") + "\r\n \r\n",
                    full_board_without(10), false},
        DamagedCase{"Binary", binary_bytes(), {}, true},
        DamagedCase{"BinaryAfterAPlace", ann_lines + binary_bytes(), {ann}, true},
        DamagedCase{"MoreThanThirtyLines",
                    file_of_names(full_board, "") + "Kim\r\n 50 \r\n 1 \r\n",
                    {players.at("Ann"), players.at("Bob"), players.at("Cy"), players.at("Dee"),
                     players.at("Eve"), players.at("Fay"), players.at("Gus"), players.at("Hal"),
                     players.at("Ivy")},
                    true}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.label; });

TEST_F(TopTen, AViewOfADamagedFileShowsEveryPlaceThatCanBeRead) {
    // The second of three places has text for its score, so it shows as an empty row and Bob stays
    // on the third.
    write_file(top_ten_file, ann_lines + "Bob\r\n lots \r\n 3 \r\n" + bob_lines);
    const ScreenShot board = view();
    EXPECT_EQ(board.text(13, 25, 30), "Ann" + std::string(13, ' ') + " 14    12500  ");
    EXPECT_EQ(board.text(14, 25, 30), std::string(16, ' ') + " 0     0      ");
    EXPECT_EQ(board.text(15, 25, 30), "Bob" + std::string(13, ' ') + " 3     900    ");
    EXPECT_FALSE(std::filesystem::exists(std::string(top_ten_file) + ".damaged"))
        << "a view rewrites nothing";
}

// Every damaged file that is rewritten is kept under a name of its own.
TEST_F(TopTen, AnEarlierDamagedCopyIsNeverWrittenOver) {
    // The first two names are taken, so the two damaged files must go to .2 and .3, in the order
    // they were met.
    const std::string kept = std::string(top_ten_file) + ".damaged";
    write_file(kept, "an earlier copy");
    write_file(kept + ".1", "another");
    for (const char* damage : {"first", "second"}) {
        // The fourth line begins a place without a score or level, which makes the file damaged,
        // and its word tells the two copies apart.
        write_file(top_ten_file, ann_lines + damage + "\r\n");
        clear_top_ten();
    }
    EXPECT_EQ(read_file(kept), "an earlier copy");
    EXPECT_EQ(read_file(kept + ".1"), "another");
    EXPECT_EQ(read_file(kept + ".2"), ann_lines + "first\r\n");
    EXPECT_EQ(read_file(kept + ".3"), ann_lines + "second\r\n");
    EXPECT_FALSE(std::filesystem::exists(kept + ".4"));
    EXPECT_EQ(read_file(top_ten_file), board_file({}, cleared_empty));
}

// A rewrite that cannot be made (the player made the board read-only) leaves the old file as it
// was, says why on the screen and on standard error, and waits for a key.
class UnwritableBoard : public TopTen, public testing::WithParamInterface<bool> {};

// The parameter is true for clearing and false for offering a score, which also types a name
// first.
TEST_P(UnwritableBoard, KeepsTheOldFileAndSaysWhy) {
    const std::string before = board_file({ann}, startup_empty);
    write_file(top_ten_file, before);
    std::filesystem::permissions(top_ten_file, std::filesystem::perms(0444));
    player_with(20000, 9);
    testing::internal::CaptureStderr();
    std::vector<Press> keys = GetParam() ? std::vector<Press>{} : typing({"New"});
    // A typed name is done at 1.03 s, so at 3 s this key meets the message and ends the wait.
    keys.push_back({3 * seconds, "x"});
    std::vector<ScreenShot> shots = run_with_keys(GetParam() ? clear_top_ten : offer_top_ten, keys);
    shots.push_back(ScreenShot::now());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_file(top_ten_file), before);
    EXPECT_EQ(said, "tundo: cannot write tundott.dat: it is read-only\n");

    // The screen as the key that ends the wait comes, and after it.
    const ScreenShot& failed = shots.at(shots.size() - 2);
    const int row = GetParam() ? 28 : 25;
    const int column = GetParam() ? 14 : 22;
    const std::string message = GetParam()
                                    ? "Could not erase the Top Ten: the scoreboard is read-only"
                                    : "Could not save your score: the scoreboard is read-only";
    EXPECT_EQ(failed.text(row, column, int(message.size())), message);
    EXPECT_EQ(failed.colour(row, column), 12);
    EXPECT_EQ(failed.text(row + 1, column, 14), "Press any key.");
    // Only the offer is checked after the key: its two message rows are blank again, and New
    // stands in the first row though the file never took it.
    if (!GetParam()) {
        EXPECT_EQ(shots.back().text(25, 22, 59), std::string(59, ' '));
        EXPECT_EQ(shots.back().text(26, 22, 59), std::string(59, ' '));
        EXPECT_EQ(shots.back().text(13, 25, 3), "New") << "the board stays on the screen";
    }
}

INSTANTIATE_TEST_SUITE_P(Rewrites, UnwritableBoard, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Clear" : "Offer";
                         });

} // namespace
