#pragma once

// The title screen and its menus, from the top: returns once a game or the practice level is
// set up, with the screen just cleared. The quit choice ends the program.
void run_main_menu();
// The red frame of the menu boxes, from (195, 250) down to `bottom`, with its heading divider;
// the text colour is 14 afterwards.
void menu_frame(int bottom);
