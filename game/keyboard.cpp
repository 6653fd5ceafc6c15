#include "game/keyboard.h"

#include "game/state.h"
#include "platform/input.h"

void empty_keyboard() {
    while (!poll_key().empty()) {}
}

void read_key() {
    state.key = "";
    while (state.key.empty()) state.key = poll_key();
}
