/*
 * Zeroes the refused-direction flags and the tail ring, whose slots count from 1, not 0.
 */
#include "play/level_run.h"

#include "game/state.h"

void clear_blocked() {
    state.blocked_up = 0;
    state.blocked_down = 0;
    state.blocked_left = 0;
    state.blocked_right = 0;
}

void clear_tail() {
    for (int slot = 1; slot <= state.tail_length; ++slot) {
        state.tail_x[slot] = 0;
        state.tail_y[slot] = 0;
    }
}
