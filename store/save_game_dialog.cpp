#include "store/saved_games.h"

#include "game/keyboard.h"
#include "game/state.h"
#include "machine/asked_keys.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "store/saved_games_file.h"
#include "store/saved_games_screen.h"
#include "store/write_failure.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// How the dialog ends, as status_flag tells the caller.
constexpr int saved = 0;
constexpr int not_saved = 1;
constexpr int declined = 2;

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
    do read_key("Up Down Enter");
    while (move_highlight(state.key, games, highlight));
    return highlight;
}

// The place of the new game, 1 to 10: after the last with "A", the highlighted one with "B".
// With ten games "A" has no place, so only "B" leaves the choice.
int chosen_slot(const std::vector<SavedGame>& games) {
    const bool full = int(games.size()) >= most_saved_games;
    for (;;) {
        draw_choice();
        read_key(full ? "B" : "A B");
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

// The new game goes into the records as the file holds them by now, at the place chosen on the
// list shown: before the game shown at the slot, or in its stead when ten were shown; at the end
// when the slot was past the list. Another copy of the game may have changed the file since it
// was listed, so the game shown at the slot is found again (place_of_shown), and no game is ever
// replaced but the one chosen. Gives the failure, if any, in a few words.
std::optional<std::string> store(const std::vector<SavedGame>& shown, int slot,
                                 const SavedGame& game) {
    const bool replace = int(shown.size()) >= most_saved_games;
    const bool listed = slot <= int(shown.size());
    bool no_room = false;
    const std::optional<std::string> failure =
        change_saved_games([&](std::vector<SavedGame>& games) {
            auto place = games.end();
            if (listed) {
                const std::optional<std::size_t> found =
                    place_of_shown(shown, std::size_t(slot - 1), games);
                if (found && replace) {
                    games[*found] = game;
                    return true;
                }
                place =
                    games.begin() +
                    std::ptrdiff_t(found.value_or(std::min(std::size_t(slot - 1), games.size())));
            }
            no_room = int(games.size()) >= most_saved_games;
            if (!no_room) games.insert(place, game);
            return !no_room;
        });
    if (no_room) return "ten games are saved already";
    return failure;
}

// With fewer than ten games the new one goes in at its slot and the rest move down; with ten
// it takes the slot's place.
std::optional<std::string> save_once() {
    clear_screen();
    draw_saved_games_frame();
    const std::vector<SavedGame> games = read_saved_games();
    for (int i = 1; i <= int(games.size()); ++i) print_saved_game(games, i, false);
    if (int(games.size()) >= most_saved_games)
        print_at(21, 21, "You cannot save more than 10 games.");
    const int slot = chosen_slot(games);
    return store(games, slot, current_game(entered_description()));
}

// The failure in the lower box, then the question whether to try again.
bool try_again(const std::string& reason) {
    set_text_color(14);
    for (int row = 21; row <= 25; ++row) print_at(row, 20, std::string(43, ' '));
    const int row = show_write_failure(21, 21, 39, "Could not save the game", reason);
    print_at(row, 21, "Would you like to try again?  (Y or N)");
    for (;;) {
        read_key(asked_yes_no);
        if (state.key == "y" || state.key == "Y") return true;
        if (state.key == "n" || state.key == "N") return false;
    }
}

} // namespace

// A save that cannot be written is never passed over as done: the player sees why, and saves
// again or goes back without it.
void save_game_dialog() {
    // Its choices are letters.
    const SteeringKeys letters(false);
    set_text_color(14);
    state.status_flag = saved;
    for (;;) {
        read_key(asked_yes_no);
        if (state.key == "y" || state.key == "Y") break;
        if (state.key == "n" || state.key == "N") {
            state.status_flag = declined;
            return;
        }
    }
    while (const std::optional<std::string> failure = save_once()) {
        if (!try_again(*failure)) {
            set_text_color(14);
            state.status_flag = not_saved;
            return;
        }
    }
    clear_screen();
    set_text_color(14);
    state.status_flag = saved;
}
