#include "store/top_ten.h"

#include "game/number_text.h"
#include "game/row_fit.h"
#include "game/state.h"
#include "help/instructions.h"
#include "machine/checkpoint.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "numbers/number_form.h"
#include "store/top_ten_board.h"
#include "store/write_failure.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace {

constexpr int off_the_board = top_ten_places + 1;
constexpr int first_place_row = 13;
constexpr int name_column = 25;
constexpr int level_column = 41;
constexpr int score_column = 47;
// The board's right side stands in the next column.
constexpr int last_column_inside = 58;
constexpr int entry_row = 25;

// The board and, after it, the newcomer's slot.
using Slots = std::array<TopTenEntry, top_ten_places + 1>;

// The newcomer passes every score it beats and stops below every equal or better one, so
// among equal scores the older entry stays higher. Gives its place, 11 when off the board.
int place_newcomer(Slots& slots) {
    int place = off_the_board;
    while (place > 1 && slots[place - 1].score > slots[place - 2].score) {
        std::swap(slots[place - 1], slots[place - 2]);
        --place;
    }
    return place;
}

// The board in its box; the newcomer's level and score, at `newcomer` (0 for none), in red.
void draw_board(const Slots& slots, int newcomer) {
    set_text_color(14);
    draw_box(160, 120, 470, 370, 12);
    draw_line(160, 145, 470, 145, 12);
    set_text_pos(9, 26);
    print_line("THE BEST PLAYERS OF ALL TIME");
    set_text_pos(11, 26);
    print_line("Name          Level   Score");
    for (int place = 1; place <= top_ten_places; ++place) {
        const TopTenEntry& entry = slots[place - 1];
        const int row = place + first_place_row - 1;
        // A name of one character is never shown: that hides the placeholder "-".
        const bool named = place != newcomer && entry.name.size() != 1;
        const std::string level = format_number(static_cast<float>(entry.level));
        const std::string score = format_number(static_cast<float>(entry.score));
        // A score too long for its place moves left to stay inside the board; the blank after it
        // only where there is room.
        const int name_width = place == newcomer ? int(longest_top_ten_name)
                               : named           ? int(entry.name.size())
                                                 : 0;
        const std::vector<int> at = fit_row({{name_column, name_width},
                                             {level_column, int(level.size()) + 1},
                                             {score_column, int(score.size())}},
                                            last_column_inside);
        if (named) {
            set_text_pos(row, at[0]);
            print_line(entry.name);
        }
        if (place == newcomer) set_text_color(12);
        set_text_pos(row, at[1]);
        print_line(level + " ");
        set_text_pos(row, at[2]);
        print_line(at[2] + int(score.size()) <= last_column_inside ? score + " " : score);
        set_text_color(14);
    }
}

std::string take_name() {
    set_text_pos(entry_row, 22);
    print_line("Player" + number_text(state.current_player));
    std::string name;
    do {
        set_text_pos(entry_row, 31);
        print_line(std::string(41, ' '));
        set_text_pos(entry_row, 31);
        name = read_text_input("Enter your name: ", false);
    } while (!storable_top_ten_name(name));
    set_text_pos(entry_row, 22);
    print_line(std::string(59, ' '));
    return name;
}

std::span<TopTenEntry, top_ten_places> board_of(Slots& slots) {
    return std::span(slots).first<top_ten_places>();
}

// The newcomer is placed again on the board as the file holds it by then: another copy of the
// game may have entered a score since this board was read.
void enter(const TopTenEntry& newcomer) {
    const std::optional<std::string> failure =
        change_top_ten([&](std::array<TopTenEntry, top_ten_places>& board) {
            Slots slots;
            std::copy(board.begin(), board.end(), slots.begin());
            slots.back() = newcomer;
            place_newcomer(slots);
            std::copy_n(slots.begin(), top_ten_places, board.begin());
        });
    if (!failure) return;
    const int last = show_write_failure(entry_row, 22, 58, "Could not save your score", *failure);
    for (int row = entry_row; row <= last; ++row) {
        set_text_pos(row, 22);
        print_text(std::string(59, ' '));
    }
}

Slots read_slots() {
    Slots slots;
    read_top_ten(board_of(slots));
    return slots;
}

} // namespace

void offer_top_ten() {
    const bool probe = state.top_ten_probe == 1;
    const bool offered = player().score > state.top_ten_mark[index_of(state.current_player)];
    if (probe && !offered) {
        state.top_ten_place = off_the_board;
        return;
    }
    Slots slots = read_slots();
    int place = 0;
    if (offered) {
        slots.back() = {"", player().score, player().level};
        place = place_newcomer(slots);
    }
    if (probe) {
        state.top_ten_place = place;
        return;
    }
    draw_board(slots, place);
    if (place == 0 || place == off_the_board) return;
    slots[place - 1].name = take_name();
    set_text_color(12);
    set_text_pos(place + first_place_row - 1, name_column);
    print_line(slots[place - 1].name);
    set_text_color(14);
    enter(slots[place - 1]);
    mark_checkpoint(CheckpointKind::top_ten, slots[place - 1].name);
}

void view_top_ten() {
    clear_screen();
    draw_board(read_slots(), 0);
    continue_prompt();
}

// Shown under the utility menu's question. Its "Press any key." goes on the row of the title's
// credit line, which is blanked first; the menu draws the title again from its top after it.
void clear_top_ten() {
    constexpr int failure_row = 28, failure_column = 14, failure_width = 66;
    const std::optional<std::string> failure =
        change_top_ten([](std::array<TopTenEntry, top_ten_places>& board) {
            board.fill({" ", 0, 0});
        });
    if (!failure) return;
    set_text_pos(failure_row + 1, failure_column);
    print_text(std::string(failure_width, ' '));
    show_write_failure(failure_row, failure_column, failure_width, "Could not erase the Top Ten",
                       *failure);
}
