#include "play/commands.h"

#include "game/state.h"
#include "machine/input.h"
#include "play/result.h"

#include <cmath>

// The elapsed time of the last once-a-second update is carried over to the present moment.
void time_compensation() {
    state.level_start = std::floor(clock_seconds() - (state.last_tick - state.level_start));
}

// No loss is counted and the score stays; play_mode 5 takes every player back to the menu.
void quit_level() {
    state.play_mode = 5;
    player().lives = 0;
    lives_test();
}
