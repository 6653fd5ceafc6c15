#include "flow/main_loop.h"

#include "flow/menu.h"
#include "flow/set_up_level.h"
#include "game/state.h"
#include "machine/backend.h"
#include "machine/checkpoint.h"
#include "machine/font.h"
#include "machine/input.h"
#include "play/level.h"
#include "stages/bonus_stage.h"
#include "store/data_files.h"

#include <cstdio>

namespace {

// The program's own built-in tables must be whole before anything is shown.
void check_integrity() {
    if (font_is_whole()) return;
    std::fprintf(stderr, "tundo: the built-in font is damaged; the game cannot show its text\n");
    end_program(1);
}

double lives_of_both() {
    return state.PlayerTable[1].lives + state.PlayerTable[2].lives;
}

// Each player who still has lives plays one level in turn, until play_mode 5 sends the game
// back to the menu. A game in which nobody has a life to play (a saved game left so) goes back
// at once rather than turning for ever.
void rotate_players() {
    for (;;) {
        state.players_this_pass = state.player_count;
        bool played = false;
        for (state.current_player = 1; state.current_player <= state.players_this_pass;
             state.current_player += 1) {
            if (!(player().lives > 0)) continue;
            played = true;
            set_up_level();
            if (player().lives != 0) play_level();
            if (state.bonus_stage_due == 1) {
                state.bonus_stage_due = 0;
                run_bonus_stage();
                mark_checkpoint(CheckpointKind::bonus_stage);
            }
            if (lives_of_both() == 0) state.play_mode = 5;
            if (state.play_mode == 5) break;
        }
        if (state.play_mode == 5 || !played) break;
    }
    // However it ended: out of lives, left, or the practice level played.
    mark_checkpoint(CheckpointKind::game_over);
}

} // namespace

void run_program() {
    check_integrity();
    seed_random(clock_seconds());
    ensure_data_files();
    for (;;) {
        run_main_menu();
        rotate_players();
    }
}
