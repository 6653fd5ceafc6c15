#include "play/level_clock.h"

bool clock_tick() { return false; }
void check_clock() {}
void draw_status_panel() {}
void one_life_warning() {}
