/*
 * Offers the current player's score in two passes over offer_top_ten: one with top_ten_probe at 1
 * to find the place, then a second with it at 0 if the place is below 11.
 */
#include "play/score_offer.h"

#include "game/number_text.h"
#include "game/state.h"
#include "machine/screen.h"
#include "store/top_ten.h"

void show_player_heading() {
    set_text_pos(2, 36);
    print_text("PLAYER");
    print_line(number_text(state.current_player));
}

void offer_score_to_top_ten(bool clear_first) {
    Single& mark = state.top_ten_mark[index_of(state.current_player)];
    // A score equal to the mark stops here too.
    if (!(player().score > mark)) return;
    state.top_ten_probe = 1;
    offer_top_ten();
    state.top_ten_probe = 0;
    if (state.top_ten_place < 11) {
        if (clear_first) clear_screen();
        show_player_heading();
        set_text_color(14);
        set_text_pos(5, 25);
        print_line("Your current score places you");
        set_text_pos(6, 25);
        print_line(" on the Top Ten Scoreboard.");
        offer_top_ten();
    }
    // The mark rises even when no place was found, so that score is not probed again.
    mark = player().score;
}
