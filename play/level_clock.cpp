/*
 * Counts the level's seconds and ends it when the limit is reached. clock_tick serves the moving
 * snake and check_clock the wait at a stop; both go through second_passed, so they share last_tick
 * and a second counted by one is not counted again by the other.
 */
#include "play/level_clock.h"

#include "game/number_text.h"
#include "game/sound_switch.h"
#include "game/state.h"
#include "machine/asked_keys.h"
#include "machine/busy_wait.h"
#include "machine/input.h"
#include "machine/screen.h"

#include <cmath>

namespace {

// Once a whole second has passed since the last update, the elapsed time is counted anew. The
// update takes a fresh reading, a little later than the one compared.
bool second_passed() {
    if (!(clock_seconds() - state.last_tick >= 1)) return false;
    state.last_tick = clock_seconds();
    // With level_start at 100 and a reading of 107.4, the elapsed time is 7.
    state.elapsed = std::floor(state.last_tick - state.level_start);
    return true;
}

bool time_is_up() {
    return state.elapsed >= state.time_limit;
}

void show_elapsed() {
    set_text_pos(27, 14);
    print_line(number_text(state.elapsed));
}

void announce_expiry() {
    play_tone(time_out_tone);
    set_text_pos(27, 24);
    print_text("Time has expired");
}

} // namespace

bool clock_tick() {
    if (!second_passed()) return false;
    if (time_is_up()) {
        announce_expiry();
        return true;
    }
    show_elapsed();
    return false;
}

bool key_at_stop(const char* asked) {
    const AskedKeys keys(asked);
    BusyWait wait;
    state.key = "";
    do {
        state.key = poll_key();
        check_clock();
        // The clock is checked after the poll and takes precedence: a key read in the very pass in
        // which the time runs out does not count.
        if (state.status_flag == 1) return false;
        if (state.key.empty()) wait.pass();
    } while (state.key.empty());
    return true;
}

void check_clock() {
    state.status_flag = 0;
    if (!second_passed()) return;
    if (time_is_up()) {
        set_text_pos(27, 14);
        print_line(number_text(state.time_limit));
        announce_expiry();
        state.status_flag = 1;
    }
    show_elapsed();
}
