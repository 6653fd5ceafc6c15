#include "store/saved_games.h"

#include "game/state.h"
#include "platform/input.h"

// Until saved games are kept, the answer is read and nothing is saved, as after a no.
void save_game_dialog() {
    for (;;) {
        const std::string answer = poll_key();
        if (answer == "y" || answer == "Y" || answer == "n" || answer == "N") break;
    }
    state.status_flag = 2;
}

// Until saved games are kept, there is none to pick: back to the game-type menu.
void pick_saved_game() {
    state.status_flag = 0;
}
