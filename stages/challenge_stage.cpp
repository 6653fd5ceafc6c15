/*
 * Runs one challenge stage from its field to the closing questions. The field is drawn first, then
 * the start area, border and texts go over it, and the shared motion loop runs with this stage's
 * rules. Either ending sets stage_bonus before end_of_section adds it.
 */
#include "stages/challenge_stage.h"

#include "field/field.h"
#include "game/game_status.h"
#include "game/number_text.h"
#include "game/state.h"
#include "machine/screen.h"
#include "stages/challenge_parts.h"
#include "stages/stage_motion.h"

namespace {

void show_stage_texts() {
    set_text_pos(26, 1);
    print_line("Time to beat:" + number_text(state.time_limit));
    set_text_pos(27, 1);
    print_line("Elapsed Time:");
    set_text_pos(27, 63);
    print_text("Bonus:" + number_text(state.stage_bonus));
    print_line(" ");
}

// Red again from each taken turn; every stop darkens it once more.
void relight_dark_land() {
    if (state.special_stage == dark_land) light_red(true);
}

} // namespace

void run_challenge_stage() {
    if (state.player_count == 2) show_game_status();
    clear_screen();
    state.stage_bonus = 0;
    const int erase_colour = draw_challenge_field();
    fill_box(280, 368, 360, 394, free_colour);
    draw_frame();
    if (state.special_stage == death_all_around) {
        // A grey border makes every touch of it a loss. The box also covers the window in the top
        // border, so the window is drawn again after it; without that the stage could not be won.
        draw_box(1, 1, 639, 395, grey_colour);
        draw_line(state.window_left, 1, state.window_right, 1, window_colour);
    }
    show_stage_texts();

    // The first step moves the head to slot 1 and the end to slot 2, so the end runs one slot
    // ahead of the head around the ring until a cut moves it.
    state.tail_head = 0;
    state.tail_end = 1;
    StageRules rules;
    rules.erase_colour = erase_colour;
    rules.reversed_keys = state.special_stage == backwards_land;
    rules.examine = examine_challenge_obstacle;
    rules.stop_ended = relight_dark_land;
    if (run_stage_motion(rules) == StageEnd::won)
        challenge_won();
    else
        challenge_lost();
    end_of_section();
}
