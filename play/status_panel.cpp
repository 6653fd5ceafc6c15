#include "play/status_panel.h"

#include "game/number_text.h"
#include "game/state.h"
#include "platform/screen.h"
#include "play/level_clock.h"

#include <string>
#include <utility>

void show_wins() {
    set_text_pos(26, 48);
    print_text("Wins:  ");
    print_line(number_text(player().wins));
}

void show_losses() {
    set_text_pos(27, 48);
    print_text("Losses:");
    print_line(number_text(player().losses));
}

void show_lives() {
    set_text_pos(28, 48);
    print_text("Life:  ");
    print_line(number_text(player().lives));
}

// The blank after the number erases the last digit of a higher score shown before.
void show_score() {
    set_text_pos(27, 63);
    print_text("Score:");
    print_text(number_text(player().score));
    print_line(" ");
}

void show_hearts_row() {
    set_text_pos(28, 63);
    print_line(state.hearts_text);
}

void clear_legend() {
    set_text_pos(29, 46);
    print_text(std::string(34, ' '));
}

void legend_quit_only() {
    set_text_pos(29, 46);
    print_text(std::string(31, ' ') + "uit");
}

// The legend's capitals are printed in red over the first blank of each pair, so the entries
// read Heart, Pause, Sound, Concede and Quit.
void draw_status_panel() {
    set_text_pos(26, 1);
    print_text("Time to beat:");
    print_line(number_text(state.time_limit));
    set_text_pos(27, 1);
    print_line("Elapsed Time:");
    if (player().time_protected == 1) {
        set_text_color(2);
        set_text_pos(29, 1);
        print_text("TIME PROTECTED");
        set_text_color(14);
    }
    set_text_pos(28, 1);
    print_text("Player:");
    print_line(number_text(state.current_player));
    set_text_pos(26, 63);
    print_text("Level:");
    print_line(number_text(player().level));
    show_score();
    show_wins();
    show_losses();
    show_lives();
    set_text_pos(29, 54);
    print_text("ause,  ound,  oncede,  uit");
    const bool heart_held = player().hearts > 0;
    if (heart_held) {
        set_text_pos(29, 47);
        print_text("eart,");
    }

    set_text_color(12);
    show_hearts_row();
    const std::pair<int, const char*> capitals[] = {{53, "P"}, {60, "S"}, {67, "C"}, {76, "Q"}};
    for (auto [column, letter] : capitals) {
        set_text_pos(29, column);
        print_text(letter);
    }
    if (heart_held) {
        set_text_pos(29, 46);
        print_text("H");
    }
    set_text_color(14);
}
