#pragma once

// Takes every key waiting, so that the next prompt reads only keys pressed from now on.
void empty_keyboard();
// key <- the next key pressed, waiting as long as it takes; the prompt on show takes `asked`
// (machine/asked_keys.h).
void read_key(const char* asked);
