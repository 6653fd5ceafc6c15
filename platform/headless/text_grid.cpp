#include "platform/headless/text_grid.h"

#include "platform/font.h"
#include "platform/screen.h"
#include "platform/screen_state.h"

#include <map>

namespace {

const std::map<Glyph, char>& characters_by_glyph() {
    static const std::map<Glyph, char> by_glyph = [] {
        std::map<Glyph, char> map;
        for (int code = ' '; code <= '~'; ++code) map.emplace(glyph(code), char(code));
        map.emplace(glyph(heart_code), char(heart_code));
        return map;
    }();
    return by_glyph;
}

std::string cell_text(int row, int column) {
    const std::uint8_t* pixels = frame_pixels();
    int colour = 0;
    Glyph shape{};
    for (int y = 0; y < cell_height; ++y) {
        const std::uint8_t* line =
            pixels + (row * cell_height + y) * screen_width + column * cell_width;
        for (int x = 0; x < cell_width; ++x) {
            if (line[x] == 0) continue;
            if (colour != 0 && line[x] != colour) return "?";
            colour = line[x];
            shape[y] |= std::uint8_t(0x80 >> x);
        }
    }
    auto found = characters_by_glyph().find(shape);
    if (found == characters_by_glyph().end()) return "?";
    if (found->second == char(heart_code)) return "\u2665";
    return std::string(1, found->second);
}

} // namespace

std::string read_text_grid() {
    std::string text;
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) text += cell_text(row, column);
        text += '\n';
    }
    return text;
}
