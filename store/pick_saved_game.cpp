/*
 * Runs the list of saved games in passes: each draws the frame, reads the file afresh and takes
 * keys until one ends the picker or calls for a new pass. Playing a game puts it into the global
 * state; deleting one goes through change_saved_games, and the next pass lists the file as it then
 * is. The outcome reaches the menu in state.status_flag, which is set before Pass::ended is
 * returned.
 */
#include "store/saved_games.h"

#include "game/keyboard.h"
#include "game/number_text.h"
#include "game/state.h"
#include "machine/asked_keys.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "store/saved_games_file.h"
#include "store/saved_games_screen.h"
#include "store/write_failure.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// How the picker ends, as status_flag tells the game-type menu.
constexpr int back_to_menu = 0;
constexpr int game_loaded = 1;
constexpr int wrong_player_count = 3;

// What one pass over the list ends in: the picker's end, or the list drawn again.
enum class Pass { ended, again };

void draw_picker() {
    draw_saved_games_frame();
    print_at(21, 21, "Use the UP/DOWN arrow keys to highlight");
    print_at(22, 21, "the game you wish to play, then press one");
    print_at(23, 21, "of the following:");
    // The first letters are left out here and printed below one column further left, in another
    // colour, so that the keys P, D and R stand out.
    print_at(25, 30, "lay Highlighted Game");
    print_at(26, 30, "elete Game from the List");
    print_at(27, 30, "eturn to the Game Menu");
    set_text_color(12);
    print_at(25, 29, "P");
    print_at(26, 29, "D");
    print_at(27, 29, "R");
}

void list_games(const std::vector<SavedGame>& games) {
    if (games.empty()) {
        set_text_color(12);
        print_at(8, 21, "There are no saved games");
        wait_key(4);
    }
    // Entry 1 is drawn highlighted to match the highlight that pick_once starts from.
    for (int i = 1; i <= int(games.size()); ++i) print_saved_game(games, i, i == 1);
    set_text_color(14);
}

void show_player_count_error(int saved_players) {
    clear_screen();
    set_text_color(12);
    set_text_pos(17, 5);
    print_line("ERROR:  You are attempting to load a" + number_text(saved_players) +
               "player saved");
    set_text_pos(18, 5);
    print_line("game into a" + number_text(state.player_count) + "player game.");
    print_at(20, 5, "Press any key to reselect game options.");
    wait_key(0);
    set_text_color(14);
}

// The current player's loaded score is not offered to the top ten again until it rises.
int load(const SavedGame& game) {
    load_saved_game(game);
    // This has to follow the load, or the mark would be the score from before it.
    state.top_ten_mark[index_of(state.current_player)] = player().score;
    clear_screen();
    if (game.players != state.player_count) {
        show_player_count_error(game.players);
        return wrong_player_count;
    }
    return game_loaded;
}

Pass ask_to_delete(std::vector<SavedGame>& games, int highlight) {
    set_text_pos(29, 15);
    print_text("Are you sure you want to delete this game?  (Y or N)");
    read_key(asked_yes_no);
    if (state.key != "y" && state.key != "Y") {
        // The question is 52 characters long, so 52 blanks wipe it; the screen is not cleared, as
        // the next pass draws over it.
        set_text_pos(29, 15);
        print_text(std::string(52, ' '));
        return Pass::again;
    }
    // An empty list has no entry for place_of_shown to look up, and its at() would throw, so a
    // confirmed delete goes back to the menu instead.
    if (games.empty()) {
        state.status_flag = back_to_menu;
        return Pass::ended;
    }
    // Another copy of the game may have changed the file since it was listed: the game is found
    // again (place_of_shown), and when it is gone already there is nothing to delete.
    const std::optional<std::string> failure = change_saved_games([&](std::vector<SavedGame>& now) {
        // The highlight counts from 1 and the list from 0: entry 3 is games[2].
        const std::optional<std::size_t> found =
            place_of_shown(games, std::size_t(highlight - 1), now);
        // False leaves the file unwritten and is no failure, so the next pass just shows the list
        // without the game.
        if (!found) return false;
        now.erase(now.begin() + std::ptrdiff_t(*found));
        return true;
    });
    if (failure) {
        set_text_pos(29, 15);
        print_text(std::string(52, ' '));
        show_write_failure(29, 15, 65, "Could not delete the game", *failure);
    }
    clear_screen();
    return Pass::again;
}

Pass pick_once() {
    draw_picker();
    std::vector<SavedGame> games = read_saved_games();
    list_games(games);
    int highlight = 1;
    for (;;) {
        read_key("Up Down P D R");
        const std::string key = state.key;
        if (move_highlight(key, games, highlight)) continue;
        if (key == "p" || key == "P") {
            // The test for an empty list comes first because games[0] would not exist; P then ends
            // the picker like R, with nothing loaded.
            state.status_flag = games.empty() ? back_to_menu : load(games[highlight - 1]);
            return Pass::ended;
        }
        if (key == "d" || key == "D") return ask_to_delete(games, highlight);
        if (key == "r" || key == "R") {
            clear_screen();
            state.status_flag = back_to_menu;
            return Pass::ended;
        }
    }
}

} // namespace

void pick_saved_game() {
    while (pick_once() != Pass::ended) {}
}
