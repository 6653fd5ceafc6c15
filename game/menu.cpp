/*
 * Both functions return at once without drawing or reading anything.
 */
#include "game/menu.h"

void run_main_menu() {}
void menu_frame(int) {}
