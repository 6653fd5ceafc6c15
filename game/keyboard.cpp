#include "game/keyboard.h"

#include "platform/input.h"

void empty_keyboard() {
    while (!poll_key().empty()) {}
}
