// The pieces the main menu is made of, and those the difficulty box shares with it.
#pragma once

#include <string_view>

// The title screen with the game option menu on a cleared screen.
void draw_game_option_menu();
// The utility menu, drawn over the game option menu.
void draw_utility_menu();
// The game-type menu of current_player.
void draw_game_type_menu();
// Erases the lower part of the menu box and the old bottom of its frame.
void clear_menu_bottom();
// "PLAYER n" on the heading row of the menu box, then the blanks that end it.
void print_player_heading(std::string_view trailing_blanks);

// The utility menu and the one choice made in it; the menu then starts again from its top.
void utility_menu();
// The game-type menu of every player in turn: true once each player's game is chosen and the
// screen cleared, false when the menu is to start again from its top.
bool game_type_menus();
