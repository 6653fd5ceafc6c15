/*
 * Closes a challenge stage. The win or the loss first leaves its result in state.stage_bonus, and
 * end_of_section then adds it to the score and asks about saving, the top ten and going on. It
 * must therefore run after one of the two.
 */
#include "field/field.h"
#include "game/clock_wait.h"
#include "game/keyboard.h"
#include "game/number_text.h"
#include "game/sound_switch.h"
#include "game/state.h"
#include "machine/asked_keys.h"
#include "machine/checkpoint.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "play/level_run.h"
#include "play/score_offer.h"
#include "stages/challenge_parts.h"
#include "store/saved_games.h"

#include <string>

void challenge_won() {
    set_text_pos(27, 27);
    print_line("YOU WIN!!");
    // With a limit of 20, 12 elapsed and difficulty 2, the bonus is 8 * 2 * 90 = 1440.
    state.stage_bonus = (state.time_limit - state.elapsed) * player().difficulty * 90;
    set_text_pos(27, 70);
    print_line(number_text(state.stage_bonus));
    wait_key(2);
    empty_keyboard();
    set_text_color(14);
    wait_key(2);
    mark_checkpoint(CheckpointKind::challenge_won);
}

// A lost stage costs nothing: no life, no level, no win streak.
void challenge_lost() {
    state.stage_bonus = 0;
    empty_keyboard();
    play_tune(lost_tune);
    set_text_pos(28, 27);
    print_text("You lose!!");
    set_text_pos(27, 70);
    print_line("NO BONUS");
    clear_blocked();
    // In dark_land the stop that lost the stage has darkened the red, and a lost stop ends without
    // the stop_ended call that relights it.
    light_red(true);
    wait_clock(3);
    empty_keyboard();
    mark_checkpoint(CheckpointKind::challenge_lost);
}

void end_of_section() {
    // Added ahead of the top-ten offer, so that the score compared there includes the bonus.
    player().score += state.stage_bonus;
    wait_key(1);
    empty_keyboard();
    for (int row = 26; row <= 29; ++row) {
        set_text_pos(row, 1);
        print_text(std::string(79, ' '));
    }
    set_text_pos(27, 18);
    print_text("Would you like to save your game?   (Y or N)");
    {
        // The block ends the life of `asked` before the save dialog starts.
        const AskedKeys asked(asked_yes_no);
        wait_key(0);
    }
    save_game_dialog();
    clear_screen();
    // A player who declines to save is not offered the board either.
    if (state.status_flag != 2) offer_score_to_top_ten(false);

    set_text_pos(27, 16);
    print_text("Would you like to continue your game?   (Y or N)");
    empty_keyboard();
    {
        const AskedKeys asked(asked_yes_no);
        wait_key(0);
    }
    clear_screen();
    state.key = poll_key();
    // Any other answer goes on; a refusal reaches the caller as lives at 0.
    if (state.key == "n" || state.key == "N") player().lives = 0;
}
