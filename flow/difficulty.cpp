#include "flow/difficulty.h"

#include "flow/menu.h"
#include "flow/menu_parts.h"
#include "game/number_text.h"
#include "game/state.h"
#include "machine/asked_keys.h"
#include "machine/input.h"
#include "machine/screen.h"

#include <cmath>
#include <string>

namespace {

// The number at the start of a key, as a decimal: a digit gives its value, any other key 0.
double key_value(const std::string& key) {
    double value = 0;
    for (std::size_t i = 0; i < key.size() && key[i] >= '0' && key[i] <= '9'; ++i)
        value = value * 10 + (key[i] - '0');
    return value;
}

// The difficulty box, drawn over the game-type menu still on the screen.
void draw_difficulty_box() {
    clear_menu_bottom();
    print_player_heading("    ");
    set_text_pos(19, 27);
    print_line("  Select Difficulty Level  ");
    set_text_pos(21, 29);
    print_text("Difficulty:");
    print_text(number_text(player().difficulty));
    print_line("  ");
    set_text_pos(22, 29);
    print_line(std::string(26, ' '));
    // The blanks erase the menu's letters A and B.
    set_text_color(12);
    for (int row : {21, 22}) {
        set_text_pos(row, 27);
        print_line(" ");
    }
    menu_frame(358);
}

// Until a key 1 to 9; the difficulty holds the value of each key meanwhile.
void enter_difficulty() {
    PlayerRow& row = player();
    const AskedKeys asked("1 2 3 4 5 6 7 8 9");
    do {
        set_text_pos(25, 24);
        print_line("Input desired difficulty: (1 - 9)");
        wait_key(0);
        row.difficulty = key_value(poll_key());
    } while (row.difficulty < 1 || row.difficulty > 9);
}

// A press that gives no key (Shift alone) is no answer.
std::string confirmation() {
    const AskedKeys asked(asked_yes_no);
    std::string answer;
    do {
        wait_key(0);
        answer = poll_key();
    } while (answer.empty());
    return answer;
}

} // namespace

void reset_player() {
    PlayerRow& row = player();
    for (int k = 2; k <= player_fields; ++k) row.field(k) = 0;
    row.level = 1;
    row.lives = 10;
}

void set_max_time() {
    PlayerRow& row = player();
    row.max_time = std::floor(((10 - row.difficulty) * 5 + 25) * state.time_scale);
}

void select_difficulty() {
    draw_difficulty_box();
    PlayerRow& row = player();
    for (;;) {
        enter_difficulty();
        row.score_weight = row.difficulty - 0.5;
        row.time_weight = (10 - row.difficulty) + 3;
        set_max_time();
        set_text_pos(21, 40);
        print_line(number_text(row.difficulty));
        set_text_pos(25, 24);
        print_line(std::string(33, ' '));
        set_text_pos(25, 24);
        print_line("      Is this OK?  (Y or N)      ");
        const std::string answer = confirmation();
        if (answer != "n" && answer != "N") return;
    }
}
