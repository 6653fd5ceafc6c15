#pragma once

// The challenge stage numbered special_stage for the current player; may set lives to 0 when
// the player declines to go on.
void run_challenge_stage();
