// What an object does when it stops the snake, by the colour in front of the head.
#pragma once

#include "play/level_run.h"

enum class EffectEnd {
    waits,    // the stop goes on: wait for a key
    moves_on, // a jump or a redraw: the stop ends at once
    loses,    // the grey box: the level is lost
};

// The effect of the colour in front, applied at every entry of a collision stop.
EffectEnd object_effect(int colour, LevelRun& run);
// Puts the head on a random black pixel and gives it a random direction.
void random_jump();
