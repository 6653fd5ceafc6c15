// The motion every special stage shares: a step loop with no delay, a stop when the pixel ahead
// is not black, and a wait for an arrow key that turns the snake. Each stage plugs in its own
// reactions to the obstacle ahead and its own endings.
#pragma once

#include <functional>

// What the stage's reactions to the obstacle ahead decide, at every entry into a stop.
enum class StageReaction {
    stops,    // no decision: the trapped test and the wait for a key follow
    moves_on, // a jump: the stop ends at once
    won,
    lost,
};

enum class StageEnd { won, lost };

struct StageRules {
    int erase_colour = 0;               // the colour the tail's end is redrawn in
    bool tail_end_follows_head = false; // the bonus stage and warp zone: just behind the head
    bool reversed_keys = false;
    std::function<StageReaction()> examine = [] { return StageReaction::stops; };
    std::function<void()> stop_ended = [] {}; // after a turn or a jump, with the refusals cleared
};

// From the start the stage's field gave the snake until the stage is won or lost (time out,
// trapped, or a reaction). level_start is taken from the clock as the snake starts.
StageEnd run_stage_motion(const StageRules& rules);

// The arrow keys of the stages: status_flag 0 when the turn was taken, 1 when it was refused (a
// beep when sound is on, the direction's flag set) or the key was no arrow (silently).
void stage_turn_key();
// The same with the arrows mirrored: up turns down, left turns right, and so on.
void stage_turn_key_reversed();
