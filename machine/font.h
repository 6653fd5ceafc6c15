// The 8 x 16 glyphs of the character codes the game prints: one byte a row from the top,
// bit 7 the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

using Glyph = std::array<std::uint8_t, 16>;

inline constexpr unsigned char heart_code = 3;

// Printable ASCII from the console font, the heart drawn here; every other code is blank.
const Glyph& glyph(unsigned char code);
// True when every printable character has a glyph of its own and the heart is drawn.
bool font_is_whole();
