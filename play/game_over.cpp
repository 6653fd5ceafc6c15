/*
 * Closes the game of a player with no lives left: the final score and level are shown and the
 * score is offered to the top ten. If either player still has lives, a key press clears the screen
 * and control returns to lives_test; otherwise the play-again question follows. A no ends the
 * program inside the question's loop, while a yes sets play_mode to 5 and returns.
 */
#include "play/game_over.h"

#include "game/keyboard.h"
#include "game/number_text.h"
#include "game/state.h"
#include "machine/asked_keys.h"
#include "machine/backend.h"
#include "machine/checkpoint.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "numbers/number_form.h"
#include "play/result_prompts.h"
#include "play/score_offer.h"

namespace {

void ask_to_play_again() {
    set_text_pos(28, 23);
    print_line("Do you want to play again? (y or n)");
    set_text_color(14);
    do {
        read_key(asked_yes_no);
        if (state.key == "n" || state.key == "N") end_program(0);
    } while (state.key != "y" && state.key != "Y");
    clear_screen();
    state.hearts_text = "";
    state.play_mode = 5;
}

} // namespace

void game_over() {
    wait_key(2);
    clear_screen();
    show_player_heading();
    set_text_color(14);
    set_text_pos(4, 35);
    print_line("GAME  OVER");

    // The two lines stand further left as the score has more digits.
    const int shift = static_cast<int>(format_number(player().score.value).size()) - 1;
    // A score text of five characters gives a shift of 4, so both lines start at column 31.
    set_text_pos(6, 35 - shift);
    print_text("Final Score:");
    print_text(number_text(player().score));
    print_line("  ");
    set_text_pos(7, 35 - shift);
    print_text("Final Level:");
    print_line(number_text(player().level));

    offer_score_to_top_ten(true);
    const bool others_play_on = state.PlayerTable[1].lives + state.PlayerTable[2].lives > 0;
    mark_checkpoint(others_play_on ? CheckpointKind::player_out : CheckpointKind::game_over);
    set_text_color(12);
    empty_keyboard();
    if (others_play_on) {
        empty_keyboard();
        wait_key(0);
        clear_screen();
        return;
    }
    ask_to_play_again();
}
