// A one-player game at a level, with what a level's set-up leaves: its box size, its tail, the
// field's palette, a minute to play, and a fast machine's slow-down per cross.
#pragma once

#include "field/field.h"
#include "game/state.h"
#include "machine/screen.h"

#include <algorithm>

inline void set_up_one_player(double level) {
    state = GameState{};
    state.current_player = 1;
    state.player_count = 1;
    state.sound_on = 1;
    state.slowdown_step = 70;
    state.time_limit = 60;
    state.box_size = std::max(28 - level, 16.0);
    state.tail_length = std::min(60 * level, 2290.0);
    player().level = level;
    player().lives = 10;
    set_screen_mode();
    light_red(true);
    set_text_color(14);
}
