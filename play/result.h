// How a level ends: the win, the loss, the lives test and the game over.
#pragma once

#include "play/level_run.h"

// The white window or the lit bonus box was struck. The box leads to the bonus stage, which the
// rotation runs once the level is over (bonus_stage_due).
void level_won(LevelRun& run);
// Time ran out, a grey box, trapped, or conceded; then the lives test.
void level_lost(LevelRun& run);
// After a loss, or at once after Q: the game over when no lives are left, else the next turn.
void lives_test();
// A heart for every further 10,000 points, one a check, below level 50.
void heart_award_check(LevelRun& run);
void heart_fanfare(LevelRun& run);
