// The prompts between levels.
#pragma once

// What the prompt of press_any_key_or_quit takes.
inline constexpr const char* asked_any_key_or_quit = "Enter Q";

// "Are you sure you want to quit the game?", answered once: true on y or Y.
bool quit_confirmed();
// In the current text colour: "Press any key..." at that column of row 29, and the Q of the
// legend's Quit, which stays the one command left.
void press_any_key_or_quit(int column);
