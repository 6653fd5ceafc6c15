// What a game controller gives the key queue, the same in the window (hosts/sdl/game_pads)
// and in the web page (hosts/web/page_pads): the d-pad and the left stick give the arrows,
// A and Start give Enter, B, X and Y the space bar. A button gives its key once as it goes down,
// and a push of the stick one arrow however long it is held: neither repeats.
#pragma once

#include <string>

enum class PadButton { up, down, left, right, a, b, x, y, start };

std::string pad_button_key(PadButton button);

enum class PadAxis { x, y }; // of the left stick; y grows downwards

// Which way a stick's axis was last pushed: towards its low end (-1), its high end (1) or not
// since it came back near the centre (0).
struct StickPush {
    int pushed = 0;
};

// The arrow, if any, that the axis gives as it moves to `value`, between -largest and largest.
std::string stick_moved(StickPush& stick, PadAxis axis, int value, int largest);
