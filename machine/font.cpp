/*
 * Builds a 256-entry glyph table on first use, from the console font and a drawn heart, and can
 * check it for missing or duplicate glyphs.
 */
#include "machine/font.h"

#include <algorithm>

extern const std::uint8_t console_font_ascii[95][16];

namespace {

// The heart of the status panel, drawn for this game: two round lobes over a point.
constexpr Glyph heart_glyph = {0x00, 0x00, 0x00, 0x00, 0x66, 0xFF, 0xFF, 0xFF,
                               0x7E, 0x3C, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00};

std::array<Glyph, 256> make_table() {
    std::array<Glyph, 256> table{};
    // Row 0 holds code 32, so 'A' (65) comes from row 33; codes not filled stay zero.
    for (int code = 32; code < 127; ++code)
        std::copy_n(console_font_ascii[code - 32], 16, table[code].begin());
    table[heart_code] = heart_glyph;
    return table;
}

const std::array<Glyph, 256>& table() {
    static const std::array<Glyph, 256> glyphs = make_table();
    return glyphs;
}

} // namespace

// An unsigned char is at most 255, so every code has an entry.
const Glyph& glyph(unsigned char code) {
    return table()[code];
}

bool font_is_whole() {
    const auto& glyphs = table();
    auto blank = [](const Glyph& g) {
        return std::all_of(g.begin(), g.end(), [](auto b) { return b == 0; });
    };
    for (int code = 33; code < 127; ++code) {
        if (blank(glyphs[code])) return false;
        // Only earlier codes are compared, so each pair is checked once.
        for (int other = 32; other < code; ++other)
            if (glyphs[other] == glyphs[code]) return false;
    }
    return blank(glyphs[' ']) && glyphs[heart_code] == heart_glyph;
}
