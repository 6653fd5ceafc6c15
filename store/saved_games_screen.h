// What the save dialog and the picker share: their frame, the list and its highlight.
#pragma once

#include "store/saved_games_file.h"

#include <string>
#include <vector>

// The text at a row and column of the screen, with a line end.
void print_at(int row, int column, const std::string& text);
// The two boxes and the "SAVED GAMES" heading, in colour 14.
void draw_saved_games_frame();
// Entry i (from 1) of the list at row i + 7, column 21: colour 12 when highlighted, else 14.
void print_saved_game(const std::vector<SavedGame>& games, int i, bool highlighted);
// Up and Down move the highlight within the listed entries, reprinting the two entries; true
// when the key was one of them, moved or not.
bool move_highlight(const std::string& key, const std::vector<SavedGame>& games, int& highlight);
