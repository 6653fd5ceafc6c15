#pragma once

// With top_ten_probe 1: top_ten_place becomes the place the current player's score would take
// (11 when off the board). Otherwise shows the board and takes the newcomer's name.
void offer_top_ten();
void view_top_ten();
void clear_top_ten();
