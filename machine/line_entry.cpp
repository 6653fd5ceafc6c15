/*
 * Reads a line typed at the text cursor by polling the key queue and echoing each accepted
 * character, and repeats prompt and entry until the line can be read as asked.
 */
#include "machine/asked_keys.h"
#include "machine/input.h"
#include "machine/line_item.h"
#include "machine/screen.h"
#include "machine/screen_state.h"

namespace {

std::string type_line() {
    std::string line;
    // poll_key never waits, but it charges for each call, so emulated time moves on while nothing
    // is typed.
    for (;;) {
        const std::string key = poll_key();
        if (key == "\r") return line;
        const TextCursor at = current_text_cursor();
        if (key == "\b") {
            if (line.empty()) continue;
            line.pop_back();
            // Printing the blank moves the cursor on again, so it is set back a second time.
            set_text_pos(at.row, at.column - 1);
            print_text(" ");
            set_text_pos(at.row, at.column - 1);
        } else if (key.size() == 1 && key[0] >= ' ' && key[0] <= '~' && at.column <= text_columns) {
            // The line ends at the right edge of the screen, so every character typed is seen.
            line += key;
            print_text(key);
        }
    }
}

} // namespace

std::string read_text_input(std::string_view prompt, bool whole_line) {
    const SteeringKeys letters(false);
    const AskedKeys asked(asked_line);
    for (;;) {
        print_text(prompt);
        const std::string line = type_line();
        print_line("");
        if (whole_line) return line;
        if (auto item = read_item(line)) return *item;
        print_line("Redo from start");
    }
}
