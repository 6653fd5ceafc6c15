#pragma once

// Takes every key waiting, so that the next prompt reads only keys pressed from now on.
void empty_keyboard();
// key <- the next key pressed, waiting as long as it takes.
void read_key();
