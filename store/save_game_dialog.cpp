#include "store/saved_games.h"

#include "game/keyboard.h"
#include "game/state.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "store/saved_games_file.h"
#include "store/saved_games_screen.h"

#include <string>
#include <vector>

namespace {

void draw_choice() {
    print_at(22, 21, "Select an option below:");
    print_at(24, 26, "- Save as a new game");
    print_at(25, 26, "- Save over existing game");
    set_text_color(12);
    print_at(24, 24, "A");
    print_at(25, 24, "B");
    set_text_color(14);
}

// The game to save over, from entry 1; the first key that is not Up or Down chooses it.
int highlighted_slot(const std::vector<SavedGame>& games) {
    print_at(21, 21, "Use the UP/DOWN arrow keys to highlight");
    print_at(22, 21, "the game you wish to save over, then   ");
    print_at(23, 21, "press any key to save your game.       ");
    print_at(24, 21, std::string(39, ' '));
    print_at(25, 21, std::string(39, ' '));
    int highlight = 1;
    print_saved_game(games, highlight, true);
    do read_key();
    while (move_highlight(state.key, games, highlight));
    return highlight;
}

// The place of the new game, 1 to 10: after the last with "A", the highlighted one with "B".
// With ten games "A" has no place, so only "B" leaves the choice.
int chosen_slot(const std::vector<SavedGame>& games) {
    const bool full = int(games.size()) >= most_saved_games;
    for (;;) {
        draw_choice();
        read_key();
        if ((state.key == "a" || state.key == "A") && !full) return int(games.size()) + 1;
        if (state.key == "b" || state.key == "B") return highlighted_slot(games);
    }
}

std::string entered_description() {
    set_text_color(14);
    for (int row = 23; row <= 25; ++row) print_at(row, 21, std::string(39, ' '));
    print_at(21, 21, "Enter a description for your game:     ");
    print_at(22, 20, "[                                         ]");
    set_text_color(12);
    set_text_pos(22, 21);
    return read_text_input("", true).substr(0, longest_description);
}

} // namespace

// With fewer than ten games the new one goes in at its slot and the rest move down; with ten
// it takes the slot's place. A file that cannot be written is reported and the game goes on
// as saved, so the player is not held at a question that cannot be answered otherwise.
void save_game_dialog() {
    set_text_color(14);
    state.status_flag = 0;
    for (;;) {
        read_key();
        if (state.key == "y" || state.key == "Y") break;
        if (state.key == "n" || state.key == "N") {
            state.status_flag = 2;
            return;
        }
    }

    clear_screen();
    draw_saved_games_frame();
    std::vector<SavedGame> games = read_saved_games();
    for (int i = 1; i <= int(games.size()); ++i) print_saved_game(games, i, false);
    const bool full = int(games.size()) >= most_saved_games;
    if (full) print_at(21, 21, "You cannot save more than 10 games.");

    const int slot = chosen_slot(games);
    SavedGame game = current_game(entered_description());
    if (full)
        games[slot - 1] = std::move(game);
    else
        games.insert(games.begin() + (slot - 1), std::move(game));
    write_saved_games(games);

    clear_screen();
    set_text_color(14);
    state.status_flag = 0;
}
