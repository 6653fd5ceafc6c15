#pragma once

// The top of the game: start-up, then the menu and the player rotation, for ever.
void run_program();
