/*
 * Writes the row 29 prompts; the quit question also polls its answer into state.key, so the key
 * that led to the question is overwritten.
 */
#include "play/result_prompts.h"

#include "game/state.h"
#include "machine/asked_keys.h"
#include "machine/input.h"
#include "machine/screen.h"

bool quit_confirmed() {
    set_text_pos(29, 15);
    print_text("Are you sure you want to quit the game?  (Y or N)");
    const AskedKeys asked(asked_yes_no);
    wait_key(0);
    state.key = poll_key();
    return state.key == "y" || state.key == "Y";
}

void press_any_key_or_quit(int column) {
    set_text_pos(29, column);
    print_text("Press any key...");
    set_text_pos(29, 76);
    print_text("Q");
}
