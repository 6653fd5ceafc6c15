#include "game/keyboard.h"
#include "game/number_text.h"
#include "game/sound_switch.h"
#include "game/state.h"
#include "machine/checkpoint.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "play/result.h"
#include "play/result_prompts.h"
#include "play/status_panel.h"

#include <algorithm>
#include <cmath>

namespace {

// The window lies on the top border and is reached only from y = 2; a lit bonus box struck
// lower down leads to the bonus stage.
constexpr double window_reach = 3;

// The time left and the turns made, weighted by the difficulty and by the wins so far, up to
// the level just won.
void score_the_win() {
    PlayerRow& row = player();
    row.time_left = state.time_limit - state.elapsed;
    state.progress_weight = std::min<double>(row.wins, row.level - 1);
    row.score = std::floor(row.score + (row.time_left / 65 + state.turn_count / 40) *
                                           row.score_weight * 120 * state.progress_weight / 2);
    if (row.score < 0) row.score = 0;
}

} // namespace

void level_won(LevelRun& run) {
    mark_checkpoint(CheckpointKind::level_won);
    PlayerRow& row = player();
    row.wins += 1;
    row.win_streak += 1;
    play_tune(won_tune);
    set_text_pos(27, 27);
    print_line("YOU WIN!!");
    if (state.play_mode == 5) {
        wait_key(3);
        clear_screen();
        return;
    }
    if (state.snake_y > window_reach) {
        play_tune(bonus_box_tune);
        set_text_pos(28, 20);
        print_line("Prepare for Bonus Stage");
        wait_key(2);
        // The rotation runs the bonus stage as soon as the level is over.
        state.bonus_stage_due = 1;
        return;
    }

    set_text_pos(28, 23);
    print_text("Proceed to level");
    print_text(number_text(row.level + 1));
    row.level += 1;
    score_the_win();
    heart_award_check(run);
    show_wins();
    show_lives();
    show_score();

    clear_legend();
    wait_key(2);
    empty_keyboard();
    legend_quit_only();
    set_text_color(12);
    show_hearts_row();
    press_any_key_or_quit(24);
    set_text_color(14);
    if (run.new_heart == 1) heart_fanfare(run);

    read_key(asked_any_key_or_quit);
    if ((state.key == "q" || state.key == "Q") && quit_confirmed()) state.play_mode = 5;
    clear_screen();
}
