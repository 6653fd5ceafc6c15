/*
 * Holds the sixteen colours in one shared table, changed an entry at a time or put back to the
 * defaults at once. Setting an entry and resetting the palette charge emulated time; loading the
 * defaults through screen_detail does not. Readers get the live table.
 */
#include "machine/costs.h"
#include "machine/frame_buffer.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine/screen_state.h"

namespace {

// The standard EGA/VGA 16-colour palette.
constexpr std::array<Rgb6, 16> default_palette = {{{0, 0, 0},
                                                   {0, 0, 42},
                                                   {0, 42, 0},
                                                   {0, 42, 42},
                                                   {42, 0, 0},
                                                   {42, 0, 42},
                                                   {42, 21, 0},
                                                   {42, 42, 42},
                                                   {21, 21, 21},
                                                   {21, 21, 63},
                                                   {21, 63, 21},
                                                   {21, 63, 63},
                                                   {63, 21, 21},
                                                   {63, 21, 63},
                                                   {63, 63, 21},
                                                   {63, 63, 63}}};

std::array<Rgb6, 16> palette = default_palette;

// Intensities are six bits wide; higher bits are dropped, as the display adapter did.
std::uint8_t intensity(int value) {
    // 64 gives 0 and 70 gives 6, so values wrap round rather than stop at 63.
    return static_cast<std::uint8_t>(value & 63);
}

} // namespace

void screen_detail::load_default_palette() {
    palette = default_palette;
}

void set_palette(int colour, int red, int green, int blue) {
    palette[screen_detail::colour_number(colour)] = {intensity(red), intensity(green),
                                                     intensity(blue)};
    // Charged after the change, because the charge may run the backend's service, which then finds
    // the new entry in place.
    charge(cost::palette_entry);
}

void reset_palette() {
    screen_detail::load_default_palette();
    charge(cost::palette_entry * 16);
}

// Gives a reference, so later changes show through it; a caller comparing palettes over time needs
// a copy.
const std::array<Rgb6, 16>& current_palette() {
    return palette;
}
