/*
 * Warns a player who has exactly one life and at least one heart; otherwise it returns without
 * touching screen or colour.
 */
#include "game/sound_switch.h"
#include "game/state.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "play/level_clock.h"

void one_life_warning() {
    if (!(player().lives == 1 && player().hearts > 0)) return;
    play_tune(one_life_warning_tune);
    set_text_color(12);
    set_text_pos(14, 13);
    print_line("WARNING: You are down to 1 life, and a heart is available.");
    wait_key(1);
    set_text_color(14);
}
