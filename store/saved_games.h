#pragma once

// Reads the answer to the caller's save question itself; status_flag 2 when it is no, else 0.
void save_game_dialog();
