#include "flow/menu.h"

#include "flow/calibration.h"
#include "flow/menu_parts.h"
#include "game/keyboard.h"
#include "game/state.h"
#include "machine/backend.h"
#include "machine/checkpoint.h"
#include "machine/screen.h"

namespace {

// What belongs to one game. Each row keeps its level and fields 17 to 30, so a practice level
// plays at the difficulty last chosen.
void reset_game_state() {
    state.sound_on = 1;
    state.play_mode = 0;
    for (int p = 1; p <= 2; ++p)
        for (int k = 2; k <= 16; ++k) state.PlayerTable[p].field(k) = 0;
    state.top_ten_mark[1] = 0;
    state.top_ten_mark[2] = 0;
    state.hearts_text.clear();
}

// One life on level 1; play_mode 5 brings the menu back after that one level.
void set_up_practice() {
    state.player_count = 1;
    state.PlayerTable[1].level = 1;
    state.PlayerTable[1].lives = 1;
    state.play_mode = 5;
    clear_screen();
    mark_checkpoint(CheckpointKind::game_start, "practice");
}

// True once a game or the practice level is set up, false when the menu is to start again
// from its top. Keys pressed while the title was drawn are dropped before each wait.
bool game_option_chosen() {
    for (;;) {
        empty_keyboard();
        read_key("A B C D E");
        const std::string& key = state.key;
        if (key == "a" || key == "A") {
            state.player_count = 1;
            return game_type_menus();
        }
        if (key == "b" || key == "B") {
            state.player_count = 2;
            return game_type_menus();
        }
        if (key == "c" || key == "C") {
            set_up_practice();
            return true;
        }
        if (key == "d" || key == "D") {
            utility_menu();
            return false;
        }
        if (key == "e" || key == "E") end_program(0);
    }
}

} // namespace

void run_main_menu() {
    clear_screen();
    for (;;) {
        reset_game_state();
        clear_screen();
        set_screen_mode();
        calibrate_speed();
        draw_game_option_menu();
        if (game_option_chosen()) return;
    }
}
