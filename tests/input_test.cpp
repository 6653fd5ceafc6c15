/*
 * Checks keyboard input in process on emulated time, from the key queue through the timed wait for
 * a press up to the line reader that edits and parses typed text. A ScriptedKeys object made
 * before the call under test supplies presses at set moments. Tests of waiting compare the
 * emulated clock before and after the call, while tests of reading also look at the cursor or the
 * pixels left behind.
 */
#include "case_names.h"
#include "machine/input.h"
#include "machine/keyboard_feed.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine/screen_state.h"
#include "scripted_keys.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

std::int64_t time_of(void (*action)()) {
    const std::int64_t start = emulated_ns();
    action();
    return emulated_ns() - start;
}

TEST(KeyQueue, GivesKeysInOrderAsTextsAndHoldsFifteen) {
    ScriptedKeys keys({});
    EXPECT_EQ(poll_key(), "");
    deliver_key("y");
    deliver_key(extended_key(scan_up));
    EXPECT_EQ(poll_key(), "y");
    // An extended key is two characters, NUL and then the scan code. The expected text is built
    // from a list because a plain literal would end at the NUL.
    EXPECT_EQ(poll_key(), std::string({'\0', char(72)}));
    EXPECT_EQ(poll_key(), "");

    // The keys are a to t. The queue keeps the first fifteen, a to o, and drops the late ones, p
    // to t, rather than the oldest.
    for (int i = 0; i < 20; ++i) deliver_key(std::string(1, char('a' + i)));
    std::string got;
    for (std::string key = poll_key(); !key.empty(); key = poll_key()) got += key;
    EXPECT_EQ(got, "abcdefghijklmno");
}

TEST(KeyQueue, PressWithoutAKeyQueuesNothing) {
    ScriptedKeys keys({});
    deliver_press();
    EXPECT_EQ(poll_key(), "");
}

TEST(WaitKey, EndsAfterItsSecondsWithoutAKey) {
    ScriptedKeys keys({});
    const std::int64_t took = time_of([] { wait_key(3); });
    EXPECT_GE(took, 3 * seconds);
    EXPECT_LT(took, 3 * seconds + 1 * ms);
}

TEST(WaitKey, EndsAtANewPressAndLeavesTheKeyQueued) {
    ScriptedKeys keys({{1 * seconds, "k"}});
    const std::int64_t took = time_of([] { wait_key(3); });
    EXPECT_GE(took, 1 * seconds);
    EXPECT_LT(took, 1 * seconds + 1 * ms);
    EXPECT_EQ(poll_key(), "k");
}

TEST(WaitKey, ShiftAloneEndsAWaitForAKeyOnly) {
    ScriptedKeys keys({{2 * seconds, ""}});
    // Zero seconds sets no time limit, so the press at 2 s ends this wait although it queues
    // nothing.
    const std::int64_t took = time_of([] { wait_key(0); });
    EXPECT_GE(took, 2 * seconds);
    EXPECT_LT(took, 2 * seconds + 1 * ms);
    EXPECT_EQ(poll_key(), "");
}

TEST(WaitKey, AKeyAlreadyWaitingDoesNotEndIt) {
    ScriptedKeys keys({});
    deliver_key("a");
    // Only a press that comes during the wait ends it, so the a queued beforehand does not cut the
    // two seconds short.
    const std::int64_t took = time_of([] { wait_key(2); });
    EXPECT_GE(took, 2 * seconds);
    EXPECT_EQ(poll_key(), "a");
}

TEST(WaitKey, AFullQueueDropsThePressButItStillEndsTheWait) {
    std::vector<Press> presses;
    for (int i = 0; i < key_queue_capacity; ++i) presses.push_back({0, "x"});
    // The presses at time 0 fill the queue, so z ends the wait without being stored and the count
    // below stays at the capacity.
    presses.push_back({1 * seconds, "z"});
    ScriptedKeys keys(presses);
    charge(1);
    const std::int64_t took = time_of([] { wait_key(5); });
    EXPECT_LT(took, 1 * seconds + 1 * ms);
    int queued = 0;
    while (!poll_key().empty()) ++queued;
    EXPECT_EQ(queued, key_queue_capacity);
}

struct LineCase {
    const char* typed;
    bool whole_line;
    const char* result;
    // How many lines are refused before one is accepted. With the prompt on row 3, the cursor ends
    // on row 4 for none and on row 6 for one.
    int redo_count;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << "typed \"" << c.typed << (c.whole_line ? "\" as a whole line" : "\" as an item");
}

class ReadTextInput : public testing::TestWithParam<LineCase> {};

TEST_P(ReadTextInput, ReadsTheLineByTheItemRules) {
    const LineCase& c = GetParam();
    std::vector<Press> presses;
    std::string typed = c.typed;
    // Splits at '|' and ends each part with Enter. "Ann, Lee|Ann" gives parts at 0 and 9; the `<=`
    // lets an empty text still give one part, a lone Enter.
    for (std::size_t at = 0, end; at <= typed.size(); at = end + 1) {
        end = typed.find('|', at);
        if (end == std::string::npos) end = typed.size();
        for (auto& p : ScriptedKeys::typed(std::int64_t(presses.size()) * 10 * ms,
                                           typed.substr(at, end - at)))
            presses.push_back(p);
        presses.push_back({std::int64_t(presses.size()) * 10 * ms, "\r"});
    }
    ScriptedKeys keys(presses);
    set_screen_mode();
    set_text_color(14);
    set_text_pos(3, 1);
    EXPECT_EQ(read_text_input("Name: ", c.whole_line), c.result);
    // Each refusal takes a row for the typed line and one for "Redo from start".
    EXPECT_EQ(current_text_cursor().row, 3 + 2 * c.redo_count + 1);
    EXPECT_EQ(current_text_cursor().column, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadTextInput,
    testing::Values(LineCase{"  Ann  ", false, "Ann", 0}, LineCase{"Ann, Lee|Ann", false, "Ann", 1},
                    LineCase{"\"Ann, Lee\"", false, "Ann, Lee", 0},
                    LineCase{"\"Ann\" x|\"Ann\"  ", false, "Ann", 1},
                    LineCase{"\"open quote", false, "open quote", 0}, LineCase{"", false, "", 0},
                    LineCase{"  Ann, Lee  ", true, "  Ann, Lee  ", 0}),
    [](const testing::TestParamInfo<LineCase>& info) {
        return case_name_of(info.param.typed) + (info.param.whole_line ? "_WholeLine" : "");
    });

TEST(ReadTextInputScreen, ShowsTypingAndBackspaceTakesBackACharacter) {
    std::vector<Press> presses = ScriptedKeys::typed(0, "Abx");
    presses.push_back({10 * ms, "\b"});
    presses.push_back({20 * ms, "c"});
    presses.push_back({30 * ms, extended_key(scan_left)});
    presses.push_back({40 * ms, "\r"});
    ScriptedKeys keys(presses);
    set_screen_mode();
    set_text_color(12);
    set_text_pos(10, 5);
    EXPECT_EQ(read_text_input("> ", true), "Abc");
    // "> Abc" fills columns 5 to 9; the taken-back x is gone from column 10.
    auto cell_has_ink = [](int row, int column) {
        // Cells are 8 by 16 pixels and count from 1, so row 10, column 5 covers x 32 to 39 and y
        // 144 to 159.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                if (get_pixel((column - 1) * 8 + x, (row - 1) * 16 + y) == 12) return true;
        return false;
    };
    // Column 6 is left out because it holds the blank after ">". The c takes the place of x in
    // column 9.
    for (int column : {5, 7, 8, 9}) EXPECT_TRUE(cell_has_ink(10, column)) << column;
    EXPECT_FALSE(cell_has_ink(10, 10));
}

} // namespace
