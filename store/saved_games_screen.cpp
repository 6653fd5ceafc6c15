/*
 * Prints the saved games on the text screen and moves their highlight; the caller owns both the
 * list and the highlight number, and must have drawn the entries before a key moves it.
 */
#include "store/saved_games_screen.h"

#include "machine/input.h"
#include "machine/screen.h"

void print_at(int row, int column, const std::string& text) {
    set_text_pos(row, column);
    print_line(text);
}

void draw_saved_games_frame() {
    set_text_color(14);
    draw_box(144, 79, 496, 280, 14);
    draw_line(144, 96, 496, 96, 14);
    set_text_pos(6, 35);
    print_line("SAVED GAMES");
    draw_box(144, 312, 496, 436, 14);
}

// An entry past the listed ones (the highlight of an empty list) prints nothing.
void print_saved_game(const std::vector<SavedGame>& games, int i, bool highlighted) {
    set_text_color(highlighted ? 12 : 14);
    set_text_pos(i + 7, 21);
    print_line(i <= int(games.size()) ? games[i - 1].description : "");
    set_text_color(14);
}

bool move_highlight(const std::string& key, const std::vector<SavedGame>& games, int& highlight) {
    int step = 0;
    if (key == extended_key(scan_up)) step = -1;
    if (key == extended_key(scan_down)) step = 1;
    if (step == 0) return false;
    const int to = highlight + step;
    // At either end the key is used up but nothing is reprinted. An empty list stops here too,
    // since its size 0 is below every place.
    if (to < 1 || to > int(games.size())) return true;
    print_saved_game(games, highlight, false);
    highlight = to;
    print_saved_game(games, highlight, true);
    return true;
}
