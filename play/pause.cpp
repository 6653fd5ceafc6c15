#include "field/field.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "play/commands.h"

// The key that ends the pause is left queued: the next stop reads it like any key pressed there.
void pause_game() {
    for (int colour = 1; colour <= 15; ++colour) set_palette(colour, 0, 0, 0);
    wait_key(0);
    reset_palette();
    light_red(true);
    set_palette(window_colour, 63, 63, 63);
    set_palette(orange_colour, 63, 40, 0);
    time_compensation();
}
