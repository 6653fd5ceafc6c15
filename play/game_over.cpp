#include "play/game_over.h"

#include "game/keyboard.h"
#include "game/number_text.h"
#include "game/state.h"
#include "platform/backend.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "play/result_prompts.h"
#include "store/top_ten.h"

namespace {

void show_player_heading() {
    set_text_pos(2, 36);
    print_text("PLAYER");
    print_line(number_text(state.current_player));
}

// Each rise of the score is offered to the board once: the same score never makes two entries.
void offer_score_to_top_ten() {
    Single& mark = state.top_ten_mark[index_of(state.current_player)];
    if (!(player().score > mark)) return;
    state.top_ten_probe = 1;
    offer_top_ten();
    state.top_ten_probe = 0;
    if (state.top_ten_place < 11) {
        clear_screen();
        show_player_heading();
        set_text_color(14);
        set_text_pos(5, 25);
        print_line("Your current score places you");
        set_text_pos(6, 25);
        print_line(" on the Top Ten Scoreboard.");
        offer_top_ten();
    }
    mark = player().score;
}

void ask_to_play_again() {
    set_text_pos(28, 23);
    print_line("Do you want to play again? (y or n)");
    set_text_color(14);
    do {
        read_key();
        if (state.key == "n" || state.key == "N") end_program(0);
    } while (state.key != "y" && state.key != "Y");
    clear_screen();
    state.hearts_text = "";
    state.play_mode = 5;
}

} // namespace

void game_over() {
    wait_key(2);
    clear_screen();
    show_player_heading();
    set_text_color(14);
    set_text_pos(4, 35);
    print_line("GAME  OVER");

    // The two lines stand further left as the score has more digits.
    const int shift = static_cast<int>(format_number(player().score.value).size()) - 1;
    set_text_pos(6, 35 - shift);
    print_text("Final Score:");
    print_text(number_text(player().score));
    print_line("  ");
    set_text_pos(7, 35 - shift);
    print_text("Final Level:");
    print_line(number_text(player().level));

    offer_score_to_top_ten();
    set_text_color(12);
    empty_keyboard();
    if (state.PlayerTable[1].lives + state.PlayerTable[2].lives > 0) {
        empty_keyboard();
        wait_key(0);
        clear_screen();
        return;
    }
    ask_to_play_again();
}
