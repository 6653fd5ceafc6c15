#include "store/top_ten.h"

#include "game/state.h"

// Until the scoreboard is kept, no score makes the board.
void offer_top_ten() {
    if (state.top_ten_probe == 1) state.top_ten_place = 11;
}

void view_top_ten() {}

void clear_top_ten() {}
