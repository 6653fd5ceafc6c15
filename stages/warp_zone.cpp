#include "game/state.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "stages/bonus_stage.h"
#include "stages/bonus_stage_parts.h"

#include <cmath>

namespace {

constexpr int first_colour = 3;
constexpr int last_colour = 11;

} // namespace

void run_warp_zone() {
    // A colour without a target holds 0, below every target drawn.
    ColourTable targets{};

    lay_number_field();
    for (int colour = first_colour; colour <= last_colour; ++colour) {
        Single target;
        do {
            target = std::floor(random_unit() * 35) + player().level - 8;
            if (target < 1) target = 1;
        } while (already_drawn(targets, first_colour, last_colour, target));
        targets[colour] = target;
        // Rows and columns are not kept apart: a later number may cover an earlier one.
        const Single column = 3 + std::floor(random_unit() * 74);
        const Single row = 2 + std::floor(random_unit() * 21);
        print_number(colour, row, column, target);
    }
    close_window_and_show_time();

    const bool struck = strike_a_number(
        [&](int colour) {
            player().level = targets[colour];
            clear_screen();
            reset_palette();
        },
        "You lose!!");
    if (struck) return;
    wait_key(2);
    clear_screen();
    reset_palette();
}
