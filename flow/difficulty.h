#pragma once

// A new game for current_player: fields 2 to 30 cleared, level 1, ten lives.
void reset_player();
// Asks current_player for a difficulty 1 to 9 and its confirmation, and sets the fields it weighs.
void select_difficulty();
// current_player's largest time limit, from the difficulty and the latest calibration.
void set_max_time();
