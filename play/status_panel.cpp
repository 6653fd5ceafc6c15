#include "play/status_panel.h"

#include "game/number_text.h"
#include "game/row_fit.h"
#include "game/state.h"
#include "machine/screen.h"
#include "numbers/number_form.h"
#include "play/level_clock.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr int score_row = 27;
constexpr int last_column = 80;
const std::string score_label = "Score:";

// The score's entry: "Score:" from column 63 and the number form after it, or as far left as a
// long form needs to end by the last column; then two blanks where they fit, which erase the
// last digits of a higher score.
struct ScoreEntry {
    int start;
    std::string number;
    int end; // its last column, the blanks included
};

ScoreEntry score_entry(double score) {
    const std::string number = format_number(static_cast<float>(score));
    const std::vector<int> at =
        fit_row({{63, int(score_label.size())}, {63 + int(score_label.size()), int(number.size())}},
                last_column);
    return {at[0], number, std::min(last_column, at[1] + int(number.size()) + 1)};
}

} // namespace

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

void show_score_over(double shown_before) {
    const ScoreEntry before = score_entry(shown_before);
    const ScoreEntry now = score_entry(player().score);
    if (before.start < now.start) {
        set_text_pos(score_row, before.start);
        print_text(std::string(std::size_t(now.start - before.start), ' '));
    }
    set_text_pos(score_row, now.start);
    print_text(score_label);
    print_text(now.number);
    const int after = now.start + int(score_label.size() + now.number.size());
    print_line(std::string(std::size_t(std::max(now.end, before.end) - after + 1), ' '));
}

void show_score() {
    show_score_over(player().score);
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
