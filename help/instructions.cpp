#include "help/instructions.h"

#include "platform/input.h"

// Until the pages are written, the instructions wait for a key and return.
void show_instructions() { continue_prompt(); }

void continue_prompt() {
    while (poll_key().empty()) {
    }
}
