#include "game/game_status.h"

void show_game_status() {}
