// The level's clock and the status panel under the playfield.
#pragma once

// Once a second the elapsed time is updated and shown; true when it has reached the time limit
// ("Time has expired" shown, the low tone played): the caller loses the level.
bool clock_tick();
// The same tick for the waits for a key: status_flag 1 when the time has run out, else 0.
void check_clock();
// The wait for a key at a stop, the level's clock ticking meanwhile: key <- the key, and true;
// false when the time ran out first. The stop takes `asked` (machine/asked_keys.h).
bool key_at_stop(const char* asked);
void draw_status_panel();
// Before a level, when the player is down to one life and holds a heart.
void one_life_warning();
