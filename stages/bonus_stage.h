#pragma once

// After a bonus-box win: strike a number for points and the next level, or the 1 for the warp zone.
void run_bonus_stage();
// Nine level numbers near the current one; the one struck becomes the player's level.
void run_warp_zone();
