/*
 * The functions here have empty bodies, so calling them changes nothing.
 */
#include "play/result.h"

void level_won(LevelRun&) {}
void level_lost(LevelRun&) {}
void lives_test() {}
void heart_award_check(LevelRun&) {}
void heart_fanfare(LevelRun&) {}
