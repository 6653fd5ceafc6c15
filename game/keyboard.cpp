/*
 * Polls for keys, either to drain those waiting or to block until one lands in state.key.
 */
#include "game/keyboard.h"

#include "game/state.h"
#include "machine/asked_keys.h"
#include "machine/busy_wait.h"
#include "machine/input.h"

void empty_keyboard() {
    while (!poll_key().empty()) {}
}

void read_key(const char* asked) {
    const AskedKeys keys(asked);
    BusyWait wait;
    // Cleared first: a key left from an earlier prompt would end the loop at once.
    state.key = "";
    while (state.key.empty()) {
        state.key = poll_key();
        if (state.key.empty()) wait.pass();
    }
}
