// The command keys of a collision stop, and the hearts.
#pragma once

#include "play/level_run.h"

// P: the screen goes black until a key, which stays to be read at the next stop.
void pause_game();
// H: two lives, time protection or a save, for a heart. Stays, or ends the level when a saved
// game is left to be played again; may end the program.
StopEnd heart_menu(LevelRun& run);
// Q: the player's game ends; the lives test follows at once, with no loss counted.
void quit_level();
// The time that a pause or the heart menu took is not charged to the player.
void time_compensation();
