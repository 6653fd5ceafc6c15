/*
 * Drives the snake through a special stage: check the clock, look at the pixel ahead, settle a
 * stop if it is not free, then take one step. The stage's rules decide what an obstacle does, and
 * the turn functions act on the key left in state.key. state.status_flag serves twice, as the sign
 * of a lost stage after the clock check and as the sign of an untaken turn within a stop.
 */
#include "stages/stage_motion.h"

#include "field/field.h"
#include "game/sound_switch.h"
#include "game/state.h"
#include "machine/asked_keys.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "play/level_clock.h"
#include "play/level_run.h"

#include <cmath>

namespace {

int pixel_ahead() {
    return get_pixel(state.snake_x + state.step_x, state.snake_y + state.step_y);
}

void turn(int x, int y, Single& blocked) {
    // The snake's own trail is not free either, so turning straight back into it is refused like
    // any obstacle.
    if (get_pixel(state.snake_x + x, state.snake_y + y) == free_colour) {
        state.step_x = x;
        state.step_y = y;
        return;
    }
    play_tone(refused_turn_tone);
    blocked = 1;
    state.status_flag = 1;
}

// Every entry, the first and each after a refused or meaningless key, runs all the steps: the
// stage's reactions come before the trapped test.
bool stop_cycle(const StageRules& rules, StageEnd& end) {
    for (;;) {
        switch (rules.examine()) {
        case StageReaction::stops:
            break;
        case StageReaction::moves_on:
            return false;
        case StageReaction::won:
            end = StageEnd::won;
            return true;
        case StageReaction::lost:
            end = StageEnd::lost;
            return true;
        }
        // Each flag is 0 or 1, and refusing the same direction twice sets the same flag again. The
        // sum reaches 4 only when all four directions were refused during this stop.
        if (state.blocked_up + state.blocked_down + state.blocked_left + state.blocked_right == 4) {
            end = StageEnd::lost;
            return true;
        }
        if (!key_at_stop(asked_turns)) {
            end = StageEnd::lost;
            return true;
        }
        if (rules.reversed_keys)
            stage_turn_key_reversed();
        else
            stage_turn_key();
        // A taken turn has already found the pixel ahead free, so the caller can step at once.
        // Otherwise the loop examines the obstacle again.
        if (state.status_flag == 0) return false;
    }
}

void step(const StageRules& rules) {
    state.snake_x += state.step_x;
    state.snake_y += state.step_y;
    set_pixel(state.snake_x, state.snake_y, snake_colour);
    state.tail_head += 1;
    // The ring uses slots 1 to tail_length; with a length of 500, slot 500 is followed by slot 1.
    if (state.tail_head > state.tail_length) state.tail_head = 1;
    // Without tail_end_follows_head the end advances by itself, so a jump made by a tail cut
    // lasts. With it the end is recomputed from the head at every step.
    state.tail_end = rules.tail_end_follows_head ? state.tail_head + 1 : state.tail_end + 1;
    if (state.tail_end > state.tail_length) state.tail_end = 1;
    state.tail_x[index_of(state.tail_head)] = state.snake_x;
    state.tail_y[index_of(state.tail_head)] = state.snake_y;
    set_pixel(state.tail_x[index_of(state.tail_end)], state.tail_y[index_of(state.tail_end)],
              rules.erase_colour);
}

} // namespace

StageEnd run_stage_motion(const StageRules& rules) {
    // Lives until the function returns, so it covers every stop and step of the stage.
    const SteeringKeys steering(true);
    state.level_start = std::floor(clock_seconds());
    for (;;) {
        check_clock();
        if (state.status_flag == 1) return StageEnd::lost;
        if (pixel_ahead() != free_colour) {
            StageEnd end;
            if (stop_cycle(rules, end)) return end;
            // Refusals count for one stop only; left standing, they would make the next stop look
            // trapped too early.
            clear_blocked();
            rules.stop_ended();
        }
        // After a jump this step follows without another look at the pixel ahead.
        step(rules);
    }
}

// The flag starts at 0 and becomes 1 if turn refuses or no arrow matches.
void stage_turn_key() {
    state.status_flag = 0;
    const std::string& key = state.key;
    if (key == extended_key(scan_up))
        turn(0, -1, state.blocked_up);
    else if (key == extended_key(scan_down) || key == extended_key(scan_keypad_centre))
        turn(0, 1, state.blocked_down);
    else if (key == extended_key(scan_left))
        turn(-1, 0, state.blocked_left);
    else if (key == extended_key(scan_right))
        turn(1, 0, state.blocked_right);
    else
        state.status_flag = 1;
}

// Only the keys are swapped. Each blocked flag still belongs to the direction of movement, so the
// trapped test works unchanged.
void stage_turn_key_reversed() {
    state.status_flag = 0;
    const std::string& key = state.key;
    if (key == extended_key(scan_down) || key == extended_key(scan_keypad_centre))
        turn(0, -1, state.blocked_up);
    else if (key == extended_key(scan_up))
        turn(0, 1, state.blocked_down);
    else if (key == extended_key(scan_right))
        turn(-1, 0, state.blocked_left);
    else if (key == extended_key(scan_left))
        turn(1, 0, state.blocked_right);
    else
        state.status_flag = 1;
}
