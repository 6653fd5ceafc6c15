#include "game/state.h"
#include "machine/input.h"
#include "play/effect_steps.h"

#include <cmath>

// The skipped points are never erased: they stay on the field as yellow obstacles, and the
// moving snake is shorter by them. Cuts add up modulo the ring.
void tail_cut() {
    const double length = state.tail_length;
    const Single cut = std::floor(random_unit() * 400) + 100;
    Single end = state.tail_end + cut;
    if (end > length) end = cut - (length - state.tail_end);
    state.tail_end = end;
}
