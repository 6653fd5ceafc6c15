#pragma once

// After a bonus-box win: strike a number for points and the next level, or the 1 for the warp zone.
void run_bonus_stage();
