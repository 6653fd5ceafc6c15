/*
 * Gives reset_player and select_difficulty empty bodies; calling either changes nothing.
 */
#include "game/difficulty.h"

void reset_player() {}
void select_difficulty() {}
