#include "game/keyboard.h"
#include "game/state.h"
#include "machine/asked_keys.h"
#include "machine/backend.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "play/commands.h"
#include "play/level_clock.h"
#include "store/saved_games.h"

#include <string>

namespace {

void clear_panel() {
    for (int row = 26; row <= 29; ++row) {
        set_text_pos(row, 1);
        print_text(std::string(79, ' '));
    }
}

void spend_heart(PlayerRow& row) {
    row.hearts -= 1;
    row.hearts_used += 1;
}

// The row under the score shows at most 14 hearts, so it shortens only below 14 in hand.
void shorten_hearts_text(const PlayerRow& row) {
    state.hearts_text = state.hearts_text.substr(0, index_of(row.hearts));
}

bool is_yes(const std::string& key) {
    return key == "y" || key == "Y";
}

} // namespace

// The menu waits by polling alone: the clock is not read, so the time cannot run out here.
StopEnd heart_menu(LevelRun&) {
    PlayerRow& row = player();
    if (row.hearts <= 0) return StopEnd::stays;

    clear_panel();
    set_text_pos(26, 5);
    print_line("Select Heart Option:    - Increase Life by 2");
    set_text_pos(27, 5);
    print_line("                        - Protect Time for One Loss");
    set_text_pos(28, 5);
    print_line("                        - Save Game on this Level");
    set_text_color(12);
    set_text_pos(26, 27);
    print_line("1");
    set_text_pos(27, 27);
    print_line("2");
    set_text_pos(28, 27);
    print_line("3");
    set_text_color(14);

    // Any other key leaves the menu.
    read_key("1 2 3 Escape");

    if (state.key == "1") {
        row.lives += 2;
        spend_heart(row);
        shorten_hearts_text(row);
    } else if (state.key == "2") {
        spend_heart(row);
        shorten_hearts_text(row);
        row.time_protected = 1;
    } else if (state.key == "3") {
        // The game is saved with the heart already spent; a no, or a save that could not be
        // written, gives it back. After a failed save the level goes on where it stood.
        spend_heart(row);
        const Sprite level_screen = capture_block(0, 0, screen_width - 1, screen_height - 1);
        clear_panel();
        set_text_pos(27, 15);
        print_text("Are you sure you want to save your game? (Y or N)");
        save_game_dialog();
        if (state.status_flag != 0) {
            row.hearts += 1;
            row.hearts_used -= 1;
        }
        if (state.status_flag == 1) {
            clear_screen();
            stamp_block(0, 0, level_screen);
        } else if (state.status_flag == 0) {
            set_text_pos(27, 16);
            print_line("Would you like to continue your game?  (Y or N);");
            const AskedKeys asked(asked_yes_no);
            wait_key(0);
            state.key = poll_key();
            // The level is abandoned with no result: the same level is played at the next turn.
            if (is_yes(state.key)) return StopEnd::level_over;
            clear_screen();
            end_program(0);
        }
    }

    clear_panel();
    if (row.time_protected == 1) {
        set_text_color(2);
        set_text_pos(29, 1);
        print_text("TIME PROTECTED");
        set_text_color(14);
    }
    draw_status_panel();
    time_compensation();
    return StopEnd::stays;
}
