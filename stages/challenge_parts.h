// The pieces of a challenge stage: its field, its reactions to what stops the snake, and its
// endings.
#pragma once

#include "stages/challenge_stage.h"
#include "stages/stage_motion.h"

// The field of special_stage with its time limit and box settings; gives the colour the tail's
// end is redrawn in.
int draw_challenge_field();
// What stops the snake acts, at every entry into a stop.
StageReaction examine_challenge_obstacle();
void challenge_won();
void challenge_lost();
// The bonus added, then the save question, the top-ten offer and the continue question.
void end_of_section();
