/*
 * Draws a prompt between two groups of stars and blinks one mirrored pair at a time, moving inward
 * and outward until a key comes.
 */
#include "help/instructions.h"

#include "game/clock_wait.h"
#include "machine/asked_keys.h"
#include "machine/input.h"
#include "machine/screen.h"

namespace {

constexpr int prompt_row = 29;
// The pairs of stars are mirror images about this column.
constexpr int mirror_column = 39;
// Offsets from the mirror column: 11 to 17 are columns 28 down to 22 on the left and 50 to 56 on
// the right.
constexpr int innermost = 11;
constexpr int outermost = 17;
constexpr double blink_seconds = 0.05;

void print_pair(int b, const char* text) {
    set_text_pos(prompt_row, mirror_column - b);
    print_text(text);
    set_text_pos(prompt_row, mirror_column + b);
    print_text(text);
}

} // namespace

void continue_prompt() {
    set_text_color(12);
    set_text_pos(prompt_row, 22);
    print_text("*******                     *******");
    set_text_color(14);
    set_text_pos(prompt_row, 30);
    print_text("Spacebar - Continue");
    const AskedKeys asked("Space");
    int b = outermost;
    // The step comes before the drawing, so the first pair blinked is at 16, not 17.
    int a = -1;
    do {
        b += a;
        // Each end is blinked twice in a row before the pair turns back.
        if (b == innermost - 1) {
            a = 1;
            b = innermost;
        }
        if (b == outermost + 1) {
            a = -1;
            b = outermost;
        }
        set_text_color(12);
        print_pair(b, " ");
        wait_clock(blink_seconds);
        // The stars are back before the key is polled, so the row is left whole.
        print_pair(b, "*");
        wait_clock(blink_seconds);
    } while (poll_key().empty());
    set_text_color(14);
}
