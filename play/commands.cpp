#include "play/commands.h"

void pause_game() {}
StopEnd heart_menu(LevelRun&) { return StopEnd::stays; }
void quit_level() {}
void time_compensation() {}
