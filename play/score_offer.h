// The top-ten offer of a score, as the game over and the end of a challenge stage make it.
#pragma once

// "PLAYER" and the current player's number at the top of the screen.
void show_player_heading();
// A score above the player's mark is probed against the board; when it has a place the player
// is told so (on a cleared screen when `clear_first`) and takes it. The mark then rises to the
// score, so the same score never makes two entries.
void offer_score_to_top_ten(bool clear_first);
