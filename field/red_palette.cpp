/*
 * Recolours through the palette alone: pixels already drawn keep their colour numbers.
 */
#include "field/field.h"
#include "machine/screen.h"

void light_red(bool lit) {
    const int red = lit ? 55 : 0;
    set_palette(red_colour, red, 0, 0);
    set_palette(15, red, 0, 0);
}
