// The instruction pages and the blinking continue prompt, run in process on emulated time.
#include "help/instructions.h"
#include "menu_keys.h"
#include "run_helpers.h"
#include "text_cells.h"

#include <cstdlib>
#include <map>

namespace {

// The 35 characters fill columns 22 to 56 of row 29: stars in 22 to 28 and 50 to 56, the words in
// 30 to 48.
const std::string prompt_row = "******* Spacebar - Continue *******";

class Instructions : public testing::Test {
  protected:
    void SetUp() override { set_screen_mode(); }
};

// The pages as they stood while their prompts ran, each taken half a second into its prompt.
std::vector<ScreenShot> pages_shown() {
    std::vector<ScreenShot> shots;
    std::vector<Press> presses;
    for (int page = 1; page <= 5; ++page) {
        // A press with an empty key and an action: it takes the picture without ending the prompt.
        // The space 1 ms later turns the page, so page 2 is taken at 2 s, 999 ms after the space
        // that left page 1.
        presses.push_back({page * seconds, {}, [&] { shots.push_back(ScreenShot::now()); }});
        presses.push_back({page * seconds + 1 * ms, " "});
    }
    ScriptedKeys keys(with_deadline(std::move(presses)));
    // The actions fill `shots` by reference during this call, so the vector is complete only once
    // it returns.
    run_to_its_end(show_instructions);
    return shots;
}

// Where the text of each row begins (past any blanks a continuation line starts with).
struct RowStart {
    int page;
    int row;
    int column;
};

// A row from 4 to 28 that is not listed for a page must be blank there, as row 6 of page 1 is.
// Column 21 marks continuation lines that align with the text after a label: 13 characters from
// column 8 end at column 20.
constexpr RowStart row_starts[] = {
    {1, 5, 3},   {1, 7, 5},   {1, 8, 5},   {1, 9, 5},   {1, 10, 5},  {1, 12, 3},  {1, 14, 5},
    {1, 15, 5},  {1, 16, 5},  {1, 17, 5},  {1, 19, 5},  {1, 20, 5},  {1, 21, 5},  {1, 22, 5},
    {1, 23, 5},  {1, 24, 5},  {2, 5, 5},   {2, 6, 5},   {2, 8, 10},  {2, 9, 12},  {2, 11, 10},
    {2, 12, 12}, {2, 14, 10}, {2, 16, 10}, {2, 17, 12}, {2, 19, 5},  {2, 20, 5},  {2, 21, 5},
    {2, 22, 5},  {2, 23, 5},  {2, 24, 5},  {2, 25, 5},  {3, 5, 5},   {3, 6, 5},   {3, 7, 5},
    {3, 8, 5},   {3, 10, 5},  {3, 11, 5},  {3, 13, 8},  {3, 15, 8},  {3, 16, 21}, {3, 18, 8},
    {3, 19, 21}, {3, 20, 21}, {3, 22, 8},  {3, 24, 8},  {3, 25, 21}, {4, 5, 8},   {4, 6, 21},
    {4, 8, 8},   {4, 9, 21},  {4, 11, 8},  {4, 12, 21}, {4, 13, 21}, {4, 14, 21}, {4, 16, 8},
    {4, 17, 8},  {4, 19, 5},  {4, 20, 5},  {4, 21, 5},  {4, 22, 5},  {4, 23, 5},  {4, 24, 5},
    {5, 5, 5},   {5, 6, 5},   {5, 7, 5},   {5, 8, 5},   {5, 9, 5},   {5, 11, 5},  {5, 12, 5},
    {5, 13, 5},  {5, 15, 3},  {5, 17, 5},  {5, 18, 9},  {5, 20, 5},  {5, 21, 9},  {5, 22, 9},
};

struct Label {
    int page;
    int row;
    int column;
    std::string text;
};

// Trailing blanks count, since the comparison takes the label's full length. The colour labels are
// padded to 13 characters, and that length also selects them for the check of column 21.
const Label labels[] = {
    {1, 5, 3, "OBJECT:"},        {1, 12, 3, "GAME PLAY:"},    {2, 8, 10, "- "},
    {2, 11, 10, "- "},           {2, 14, 10, "- "},           {2, 16, 10, "- "},
    {3, 13, 8, "RED        - "}, {3, 15, 8, "GREEN      - "}, {3, 18, 8, "BLUE       - "},
    {3, 22, 8, "GREY       - "}, {3, 24, 8, "PURPLE     - "}, {4, 5, 8, "LIGHT BLUE - "},
    {4, 8, 8, "BROWN      - "},  {4, 11, 8, "ORANGE     - "}, {4, 16, 8, "BLINKING   - "},
    {4, 17, 8, "WHITE        "}, {5, 17, 5, "1 - "},          {5, 20, 5, "2 - "},
};

TEST_F(Instructions, EveryPageHasTheFrameTheHeadingAndThePrompt) {
    const std::vector<ScreenShot> shots = pages_shown();
    ASSERT_EQ(shots.size(), 5u);
    for (int page = 1; page <= 5; ++page) {
        const ScreenShot& shot = shots[page - 1];
        EXPECT_EQ(shot.text(2, 31, 18), "TUNDO INSTRUCTIONS") << page;
        EXPECT_EQ(shot.colour(2, 31), 14) << page;
        // Points on the two sides, the top and bottom lines and the rule under the heading. The
        // black pixel checked at y 35 shows that the rule ends at y 34.
        for (auto [x, y] : {std::pair{1, 12},
                            {639, 12},
                            {1, 474},
                            {639, 474},
                            {320, 12},
                            {320, 474},
                            {1, 240},
                            {639, 240},
                            {1, 34},
                            {320, 34},
                            {639, 34}})
            EXPECT_EQ(shot.pixels[y * screen_width + x], 12) << page << ": " << x << "," << y;
        EXPECT_EQ(shot.pixels[35 * screen_width + 320], 0) << page;
        // The blinking pair may be off at this moment; the rest of the prompt is there.
        EXPECT_EQ(shot.text(29, 30, 19), "Spacebar - Continue") << page;
        // Column 22 belongs to the outermost pair of stars, which blinks too, so the picture must
        // be taken while that pair is shown. A change to the times in pages_shown can upset this.
        EXPECT_EQ(shot.colour(29, 22), 12) << page;
        EXPECT_EQ(shot.colour(29, 30), 14) << page;
    }
}

TEST_F(Instructions, HeadingsAndLabelsStandAtTheirRowsAndColumns) {
    const std::vector<ScreenShot> shots = pages_shown();
    ASSERT_EQ(shots.size(), 5u);
    for (const Label& label : labels) {
        const ScreenShot& shot = shots[label.page - 1];
        EXPECT_EQ(shot.text(label.row, label.column, int(label.text.size())), label.text)
            << "page " << label.page << " row " << label.row;
        EXPECT_EQ(shot.colour(label.row, label.column), 14) << label.page << " " << label.row;
        // On these rows the description must start right behind the label, in column 21.
        if (label.text.size() == 13) {
            EXPECT_NE(shot.text(label.row, 21, 1), " ") << label.page << " " << label.row;
        }
    }
}

// Every row of text starts at its column, the rows between are blank (row 3 holds the rule), and no
// line runs into column 80 or on to the next row: both sides of the frame stay whole under the
// text.
TEST_F(Instructions, EachLineStartsAtItsColumnAndEndsByColumn79) {
    const std::vector<ScreenShot> shots = pages_shown();
    ASSERT_EQ(shots.size(), 5u);
    for (int page = 1; page <= 5; ++page) {
        const ScreenShot& shot = shots[page - 1];
        std::map<int, int> starts;
        for (const RowStart& start : row_starts)
            if (start.page == page) starts[start.row] = start.column;
        for (int row = 4; row <= 28; ++row) {
            // Columns 2 to 79, without the frame's columns 1 and 80. An index into this text is
            // therefore two less than its screen column: "OBJECT:" is found at 1 and stands in
            // column 3.
            const std::string inside = shot.text(row, 2, 78);
            const auto first = inside.find_first_not_of(' ');
            if (starts.contains(row))
                EXPECT_EQ(int(first) + 2, starts[row]) << "page " << page << " row " << row;
            else
                EXPECT_EQ(first, std::string::npos) << "page " << page << " row " << row;
        }
        // Collects the bad pixel rows so that one failure lists them together instead of reporting
        // each. The range stays between the top line at 12 and the bottom line at 474.
        std::vector<int> broken;
        for (int y = 13; y < 474; ++y)
            if (shot.pixels[y * screen_width + 1] != 12 ||
                shot.pixels[y * screen_width + 639] != 12)
                broken.push_back(y);
        EXPECT_EQ(broken, std::vector<int>{}) << "page " << page << ": the frame's sides";
    }
}

TEST_F(Instructions, PageFiveStaysOnTheScreenAfterTheLastKey) {
    const std::vector<ScreenShot> shots = pages_shown();
    ASSERT_EQ(shots.size(), 5u);
    const ScreenShot after = ScreenShot::now();
    // Row 29 is compared with the full prompt instead of the picture, because a pair of stars may
    // have been off when the picture was taken.
    for (int row = 1; row <= 28; ++row) EXPECT_EQ(after.rows[row - 1], shots[4].rows[row - 1]);
    EXPECT_EQ(after.text(29, 22, 35), prompt_row);
    EXPECT_EQ(poll_key(), "");
}

// b of the pair that is off at this moment, 0 while every star is shown.
int pair_off() {
    int b = 0;
    // A pair lies evenly about column 39, so b runs from 11 for columns 28 and 50 to 17 for
    // columns 22 and 56. Columns 29 to 49 are skipped, as they hold the words and the blanks
    // around them.
    for (int column = 22; column <= 56; ++column)
        if ((column <= 28 || column >= 50) && cell_colour(29, column) == 0) {
            EXPECT_TRUE(b == 0 || b == std::abs(column - 39)) << "two pairs off at once";
            b = std::abs(column - 39);
        }
    return b;
}

TEST_F(Instructions, ThePairBlinksInwardsThenOutwardsEachEndTwice) {
    std::vector<int> seen;
    std::vector<Press> presses;
    // Looks at the prompt every 5 ms for four seconds. The looks carry no key, so the prompt runs
    // on until the space.
    for (std::int64_t at = 0; at < 4 * seconds; at += 5 * ms)
        presses.push_back({at, {}, [&] {
                               if (text_row(29).find("Spacebar") == std::string::npos) return;
                               const int b = pair_off();
                               // Keeps only changes, so a state seen in many looks counts once.
                               // The 0 between two blinks is kept as well: it separates the two
                               // 11s and the two 17s, which would otherwise merge into one.
                               if (seen.empty() || seen.back() != b) seen.push_back(b);
                           }});
    presses.push_back({4 * seconds, " "});
    ScriptedKeys keys(with_deadline(std::move(presses)));
    run_to_its_end(continue_prompt);

    std::vector<int> blinks;
    for (int b : seen)
        if (b != 0) blinks.push_back(b);
    const std::vector<int> cycle = {16, 15, 14, 13, 12, 11, 11, 12, 13, 14, 15, 16, 17, 17};
    // Asks for at least 18 blinks, four more than the cycle's 14, so that the return from 17 to 16
    // is covered: blink 14 is compared with entry 0.
    ASSERT_GE(blinks.size(), cycle.size() + 4);
    for (std::size_t i = 0; i < blinks.size(); ++i)
        EXPECT_EQ(blinks[i], cycle[i % cycle.size()]) << "blink " << i;
}

struct EndingKey {
    std::int64_t after_ns;
    std::string key;
};

// Keys at several moments of a blink, an arrow and a function key among them.
TEST_F(Instructions, AnyKeyEndsThePromptAtTheEndOfItsBlink) {
    const EndingKey cases[] = {{1000 * ms, " "},
                               {1013 * ms, "x"},
                               {1031 * ms, "\r"},
                               {1058 * ms, extended_key(scan_up)},
                               {1077 * ms, extended_key(59)},
                               {1094 * ms, extended_key(scan_left)}};
    for (const EndingKey& c : cases) {
        set_screen_mode();
        // A colour the prompt does not use, so that the X printed at the end can show which colour
        // the prompt leaves set: 14, not the caller's 3.
        set_text_color(3);
        ScriptedKeys keys(with_deadline({{c.after_ns, c.key}}));
        const std::int64_t start = emulated_ns();
        run_to_its_end(continue_prompt);
        const std::int64_t took = emulated_ns() - start;
        EXPECT_GE(took, c.after_ns) << c.after_ns;
        // The prompt may finish the blink in progress, so it gets up to 250 ms after the key. The
        // row must then show every star, padded to 80 columns by 21 and 24 blanks.
        EXPECT_LE(took, c.after_ns + 250 * ms) << c.after_ns;
        EXPECT_EQ(text_row(29), std::string(21, ' ') + prompt_row + std::string(24, ' '));
        EXPECT_EQ(poll_key(), "") << c.after_ns;
        set_text_pos(1, 1);
        print_text("X");
        EXPECT_EQ(cell_colour(1, 1), 14) << c.after_ns;
    }
}

TEST_F(Instructions, ThePromptKeepsTheCallersScreenAndItsColours) {
    set_text_pos(10, 10);
    print_text("kept");
    ScriptedKeys keys(with_deadline({{500 * ms, "q"}}));
    run_to_its_end(continue_prompt);
    // The row text counts from 0, so column 10 is at index 9.
    EXPECT_EQ(text_row(10).substr(9, 4), "kept");
    // The first and last star of each group, then the first and last letter of the words.
    for (int column : {22, 28, 50, 56}) EXPECT_EQ(cell_colour(29, column), 12) << column;
    for (int column : {30, 48}) EXPECT_EQ(cell_colour(29, column), 14) << column;
}

// The real program: the utility menu's instructions choice shows page 1.
TEST(InstructionsScenario, TheUtilityMenuOpensThePages) {
    TempDir dir;
    const RunResult run =
        run_game_script(dir, "wait 1\npress D\nwait 1\npress C\nwait 1\ntext page\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_row(dir, "page", 2).substr(30, 18), "TUNDO INSTRUCTIONS");
    EXPECT_EQ(text_row(dir, "page", 5).substr(2, 7), "OBJECT:");
    EXPECT_EQ(text_row(dir, "page", 12).substr(2, 10), "GAME PLAY:");
    EXPECT_EQ(text_row(dir, "page", 29).substr(29, 19), "Spacebar - Continue");
}

} // namespace
