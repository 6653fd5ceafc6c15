#include "flow/menu_parts.h"
#include "game/keyboard.h"

#include "flow/difficulty.h"
#include "game/state.h"
#include "machine/checkpoint.h"
#include "machine/screen.h"
#include "store/saved_games.h"

namespace {

enum class GameType {
    chosen,  // a new game, or a saved game loaded
    restart, // back from the saved games: every player chooses again
    top,     // cancelled, or the saved game was for another number of players
};

// The key of the game-type menu; a key that names no choice waits for the next one.
GameType choose_game_type(bool& loaded) {
    for (;;) {
        read_key("A B C");
        const std::string& key = state.key;
        if (key == "c" || key == "C") return GameType::top;
        if (key == "a" || key == "A") {
            reset_player();
            select_difficulty();
            return GameType::chosen;
        }
        if (key == "b" || key == "B") {
            clear_screen();
            pick_saved_game();
            if (state.status_flag == 1) {
                loaded = true;
                return GameType::chosen;
            }
            if (state.status_flag == 3) return GameType::top;
            return GameType::restart;
        }
    }
}

// A loaded game too gets its max_time from the latest calibration, not the one it was saved
// under.
GameType every_player_chooses(bool& loaded) {
    for (state.current_player = 1; state.current_player <= state.player_count;
         state.current_player += 1) {
        draw_game_type_menu();
        const GameType chosen = choose_game_type(loaded);
        if (chosen != GameType::chosen) return chosen;
        set_max_time();
    }
    return GameType::chosen;
}

} // namespace

bool game_type_menus() {
    GameType chosen;
    bool loaded; // a saved game, by one player at least
    do {
        clear_screen();
        loaded = false;
        chosen = every_player_chooses(loaded);
    } while (chosen == GameType::restart);
    if (chosen == GameType::top) return false;
    clear_screen();
    mark_checkpoint(CheckpointKind::game_start, loaded ? "saved" : "new");
    return true;
}
