#include "game/game_status.h"
#include "game/keyboard.h"

#include "game/number_text.h"
#include "game/row_fit.h"
#include "game/state.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "numbers/number_form.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The box's right side stands in the next column.
constexpr int last_column_inside = 66;

// A number's form and the blank after it, as wide as the wider of the two players' numbers.
int width_of(double one, double two) {
    return int(std::max(number_text(one).size(), number_text(two).size()));
}

// Both players' lines: their labels and their level, lives and score, each number one column
// after its label's colon. A score too long for the box moves left, and the texts before it
// only as far as they would otherwise touch it; both lines keep the same columns.
void show_player_lines() {
    const PlayerRow& one = state.PlayerTable[1];
    const PlayerRow& two = state.PlayerTable[2];
    const int score_width = int(std::max(format_number(static_cast<float>(one.score)).size(),
                                         format_number(static_cast<float>(two.score)).size()));
    const std::vector<int> at = fit_row({{16, 19},
                                         {35, width_of(one.level, two.level)},
                                         {41, 5},
                                         {46, width_of(one.lives, two.lives)},
                                         {52, 6},
                                         {58, score_width}},
                                        last_column_inside);
    for (int player = 1; player <= 2; ++player) {
        std::string labels(std::size_t(at[4] + 6 - at[0]), ' ');
        labels.replace(0, 19, "Player " + std::to_string(player) + "  -  Level:");
        labels.replace(std::size_t(at[2] - at[0]), 5, "Life:");
        labels.replace(std::size_t(at[4] - at[0]), 6, "Score:");
        set_text_pos(21 + 2 * player, at[0]);
        print_line(labels);
    }
    set_text_color(12);
    for (int player = 1; player <= 2; ++player) {
        const PlayerRow& row = state.PlayerTable[player];
        set_text_pos(21 + 2 * player, at[1]);
        print_line(number_text(row.level));
        set_text_pos(21 + 2 * player, at[3]);
        print_line(number_text(row.lives));
        const std::string score = format_number(static_cast<float>(row.score));
        set_text_pos(21 + 2 * player, at[5]);
        print_line(at[5] + int(score.size()) <= last_column_inside ? score + " " : score);
    }
    set_text_color(14);
}

} // namespace

void show_game_status() {
    empty_keyboard();
    set_text_pos(15, 35);
    print_text("Player ");
    print_line(number_text(state.current_player));
    draw_box(95, 310, 535, 430, 12);
    set_text_pos(21, 34);
    print_line("Game  Status");
    show_player_lines();
    set_text_pos(29, 33);
    print_text("Press any key");
    wait_key(0);
}
