#pragma once

// With two players, before each turn: whose turn it is and both players' level, lives and score,
// until a key is pressed (the key stays to be read).
void show_game_status();
