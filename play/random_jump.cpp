#include "field/field.h"
#include "game/state.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "play/effects.h"

#include <cmath>

// The head is only placed, not drawn: the next step draws its neighbour without a test, and the
// old snake stays until the ring's erase pointer has passed over it.
void random_jump() {
    do {
        state.snake_x = std::floor(random_unit() * 630) + 4;
        state.snake_y = std::floor(random_unit() * 380) + 4;
    } while (get_pixel(state.snake_x, state.snake_y) != free_colour);

    // A fraction: the gaps between the ranges, and all above 74, go left.
    const Single r = random_unit() * 100.0;
    if (r >= 0 && r <= 24) {
        state.step_x = 0;
        state.step_y = 1;
    } else if (r >= 25 && r <= 49) {
        state.step_x = 0;
        state.step_y = -1;
    } else if (r >= 50 && r <= 74) {
        state.step_x = 1;
        state.step_y = 0;
    } else {
        state.step_x = -1;
        state.step_y = 0;
    }
}
