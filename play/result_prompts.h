// The prompts between levels.
#pragma once

// "Are you sure you want to quit the game?", answered once: true on y or Y.
bool quit_confirmed();
// In the current text colour: "Press any key..." at that column of row 29, and the Q of the
// legend's Quit, which stays the one command left.
void press_any_key_or_quit(int column);
