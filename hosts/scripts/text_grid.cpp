#include "hosts/scripts/text_grid.h"

#include "machine/font.h"
#include "machine/screen.h"
#include "machine/screen_state.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

static_assert(cell_width == 8 && cell_height == 16, "a cell row is read as one 64-bit word");

// A cell is read two rows at a time, both in one 64-bit word: a pixel's colour number in the
// upper row is the low half of its byte and in the lower row the high half, as colour numbers
// have four bits.
constexpr int row_pairs = cell_height / 2;
using CellPairs = std::array<std::uint64_t, row_pairs>;

constexpr std::uint64_t each_half = 0x1111'1111'1111'1111;

std::uint64_t pair_of_rows(const std::uint8_t* upper, const std::uint8_t* lower) {
    std::uint64_t upper_row, lower_row;
    std::memcpy(&upper_row, upper, sizeof upper_row);
    std::memcpy(&lower_row, lower, sizeof lower_row);
    return upper_row | lower_row << 4;
}

std::uint64_t pair_at(const std::uint8_t* corner, int pair) {
    return pair_of_rows(corner + 2 * pair * screen_width, corner + (2 * pair + 1) * screen_width);
}

// The pixels of two rows in the colour number `colour`, a 1 in each half of a byte that holds
// it, where all the other pixels are black; else false. The product of a half's 1 and a colour
// number stays within the half.
bool ink_of(std::uint64_t pair, std::uint64_t colour, int colour_bit, std::uint64_t& ink) {
    ink = (pair >> colour_bit) & each_half;
    return ink * colour == pair;
}

// A cell's shape: the ink of pair p as bits p % 4 and p % 4 + 4 of the pixels' bytes, pairs 0 to
// 3 in `top` and 4 to 7 in `bottom`.
struct Shape {
    std::uint64_t top = 0;
    std::uint64_t bottom = 0;
    bool operator==(const Shape&) const = default;
};

void add_pair(Shape& shape, int pair, std::uint64_t ink) {
    (pair < 4 ? shape.top : shape.bottom) |= ink << (pair % 4);
}

// The glyph as a cell of the frame holds it, in colour 1.
CellPairs pairs_of(const Glyph& glyph) {
    CellPairs pairs;
    for (int pair = 0; pair < row_pairs; ++pair) {
        std::uint8_t rows[2][cell_width];
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < cell_width; ++x) rows[y][x] = (glyph[2 * pair + y] >> (7 - x)) & 1;
        pairs[pair] = pair_of_rows(rows[0], rows[1]);
    }
    return pairs;
}

// What a cell shows, as UTF-8.
struct CellText {
    char bytes[3];
    std::uint8_t size;
};

constexpr CellText blank{{' '}, 1};
constexpr CellText unreadable{{'?'}, 1};

// The characters by their shapes, open addressing with linear probing, a fifth full at most;
// and the pixels of each pair of rows that some character inks.
class ShapeTable {
  public:
    ShapeTable() {
        // A shape two characters share reads as the first of them.
        CellPairs used{};
        for (int code = ' '; code <= '~'; ++code) add(glyph(code), {{char(code)}, 1}, used);
        add(glyph(heart_code), {{'\xe2', '\x99', '\xa5'}, 3}, used);
        for (int pair = 0; pair < row_pairs; ++pair) unused_[pair] = ~(used[pair] * 0xf);
    }

    // The pixels of a pair that no character inks, all four bits of each: a cell with ink there
    // has no character's shape.
    std::uint64_t unused_pixels(int pair) const { return unused_[pair]; }

    const CellText& find(const Shape& shape) const {
        for (std::size_t at = slot_of(shape);; at = (at + 1) % slots) {
            const Entry& entry = entries_[at];
            if (!entry.used) return unreadable;
            if (entry.shape == shape) return entry.text;
        }
    }

  private:
    static constexpr std::size_t slots = 512;

    struct Entry {
        bool used = false;
        Shape shape;
        CellText text{};
    };

    static std::size_t slot_of(const Shape& shape) {
        const std::uint64_t mixed =
            shape.top * 0x9e37'79b9'7f4a'7c15 ^ std::rotl(shape.bottom * 0xc2b2'ae3d'27d4'eb4f, 29);
        return std::size_t(mixed >> 55);
    }

    // `used` gathers the glyphs' pixels, a 1 in each half of a byte.
    void add(const Glyph& glyph, CellText text, CellPairs& used) {
        const CellPairs pairs = pairs_of(glyph);
        Shape shape;
        for (int pair = 0; pair < row_pairs; ++pair) {
            add_pair(shape, pair, pairs[pair]);
            used[pair] |= pairs[pair];
        }
        std::size_t at = slot_of(shape);
        for (; entries_[at].used; at = (at + 1) % slots)
            if (entries_[at].shape == shape) return;
        entries_[at] = {true, shape, text};
    }

    std::array<Entry, slots> entries_{};
    CellPairs unused_;
};

const ShapeTable& shape_table() {
    static const ShapeTable table;
    return table;
}

// A black cell is a blank; ink of one colour on black is the character of its shape; ink of two
// colours, or where no character has ink, is none.
const CellText& read_cell(const std::uint8_t* corner, const ShapeTable& table) {
    CellPairs pairs;
    std::uint64_t all_ink = 0;
    std::uint64_t stray_ink = 0;
#pragma GCC unroll 8
    for (int pair = 0; pair < row_pairs; ++pair) {
        pairs[pair] = pair_at(corner, pair);
        all_ink |= pairs[pair];
        stray_ink |= pairs[pair] & table.unused_pixels(pair);
    }
    if (all_ink == 0) return blank;
    if (stray_ink != 0) return unreadable;
    // Any colour of the cell's ink: where every pair passes, every pixel is black or of that
    // colour, so a cell of two colours fails in some pair whichever is taken.
    const std::uint64_t colour = (all_ink >> (std::countr_zero(all_ink) & ~3)) & 0xf;
    const int colour_bit = std::countr_zero(colour);
    Shape shape;
#pragma GCC unroll 8
    for (int pair = 0; pair < row_pairs; ++pair) {
        std::uint64_t ink;
        if (!ink_of(pairs[pair], colour, colour_bit, ink)) return unreadable;
        add_pair(shape, pair, ink);
    }
    return table.find(shape);
}

} // namespace

std::string read_text_grid() {
    const ShapeTable& table = shape_table();
    const std::uint8_t* pixels = frame_pixels();
    std::string text(std::size_t(text_rows) * (text_columns * sizeof(CellText::bytes) + 1), '\0');
    char* end = text.data();
    for (int row = 0; row < text_rows; ++row) {
        const std::uint8_t* line = pixels + row * cell_height * screen_width;
        for (int column = 0; column < text_columns; ++column) {
            const CellText& cell = read_cell(line + column * cell_width, table);
            std::memcpy(end, cell.bytes, sizeof cell.bytes);
            end += cell.size;
        }
        *end++ = '\n';
    }
    text.resize(std::size_t(end - text.data()));
    return text;
}
