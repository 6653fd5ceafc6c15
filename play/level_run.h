// What the routines of one level share: the values local to a call of play_level, how a
// collision stop ends, and the resetting of the tail ring and of the refused directions, which
// the special stages and the level set-up use too.
#pragma once

#include "game/single.h"

// The values local to one call of play_level, handed to the routines of the level.
struct LevelRun {
    Single step_delay; // empty passes of the delay loop before each step
    Single bonus_box;  // 1 when this level has a bonus box
    Single bonus_lit;  // 1 while the bonus box is drawn white
    Single bonus_x;
    Single bonus_y;
    Single bonus_w;
    Single bonus_h;
    Single new_heart; // 1 when a heart was just awarded and its fanfare is still due
};

// How a collision stop ends.
enum class StopEnd {
    moves,      // a turn, a jump or a redraw: the snake moves on at once, the pixel ahead untested
    stays,      // the heart menu or a pause: the next pass stops again before the same obstacle
    level_over, // won, lost, quit or left to be played again: play_level returns
};

// Zeroes tail slots 1 to tail_length; the caller sets tail_head and tail_end.
void clear_tail();
// Forgets the directions refused at a stop.
void clear_blocked();
