#pragma once

// The current player has no lives left: the final score and level, the top-ten offer, and,
// when no player is left in the game, the question whether to play again (which may end the
// program).
void game_over();
