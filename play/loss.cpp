#include "game/keyboard.h"
#include "game/number_text.h"
#include "game/sound_switch.h"
#include "game/state.h"
#include "machine/asked_keys.h"
#include "machine/checkpoint.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "play/game_over.h"
#include "play/level_run.h"
#include "play/result.h"
#include "play/result_prompts.h"
#include "play/status_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A heart's time protection saves the win streak, and with it the longer time limit, once.
void settle_win_streak() {
    PlayerRow& row = player();
    if (row.time_protected == 0) {
        row.win_streak = 0;
        return;
    }
    row.time_protected = 0;
    set_text_pos(29, 1);
    print_text(std::string(16, ' '));
}

// A loss costs more the higher the level and the more levels have been won, at least one
// level's worth.
void score_the_loss() {
    PlayerRow& row = player();
    state.progress_weight = std::min<double>(row.wins, row.level);
    if (state.progress_weight < 1) state.progress_weight = 1;
    row.score = std::floor(row.score - row.score_weight * state.progress_weight * 41);
    if (row.score < 0) row.score = 0;
}

} // namespace

void level_lost(LevelRun&) {
    mark_checkpoint(CheckpointKind::level_lost);
    PlayerRow& row = player();
    set_text_pos(27, 14);
    print_line(number_text(state.time_limit));
    settle_win_streak();
    row.losses += 1;
    row.lives -= 1;
    const double shown = row.score;
    score_the_loss();
    show_score_over(shown);
    show_losses();
    show_lives();
    set_text_color(14);
    set_text_pos(28, 27);
    print_text("You lose!!");
    play_tune(lost_tune);
    if (state.play_mode == 5) {
        wait_key(3);
        clear_screen();
        return;
    }

    clear_blocked();
    clear_legend();
    wait_key(1);
    lives_test();
}

void lives_test() {
    PlayerRow& row = player();
    if (row.lives < 1) {
        game_over();
        return;
    }
    wait_key(2);
    empty_keyboard();
    legend_quit_only();
    set_text_color(12);
    press_any_key_or_quit(25);

    read_key(asked_any_key_or_quit);
    if ((state.key == "q" || state.key == "Q") && quit_confirmed()) {
        // With two players only this one leaves the game; the other plays on.
        if (state.player_count == 2)
            row.lives = 0;
        else
            state.play_mode = 5;
        clear_screen();
        return;
    }
    row.level -= 1;
    if (row.level < 1) row.level = 1;
    row.time_left = 0;
    clear_screen();
}
