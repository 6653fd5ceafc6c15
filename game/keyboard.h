#pragma once

// Takes every key waiting, so that the next prompt reads only keys pressed from now on.
void empty_keyboard();
