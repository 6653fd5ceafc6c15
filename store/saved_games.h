#pragma once

// Reads the answer to the caller's save question itself. status_flag: 0 when the game was saved
// (the screen is then cleared), 2 when the answer was no (the screen as it was), 1 when the file
// could not be written and the player chose to go on without saving (the dialog still shown).
void save_game_dialog();
// From the game-type menu: the saved games listed to play, delete or return. state.status_flag
// tells the menu how it ended: 0 back to the game-type menu, 1 a game loaded, 3 the player-count
// error (the menu starts again from its top).
void pick_saved_game();
