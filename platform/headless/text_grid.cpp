#include "platform/headless/text_grid.h"

#include "platform/font.h"
#include "platform/screen.h"
#include "platform/screen_state.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

static_assert(cell_width == 8 && cell_height == 16, "a cell row is read as one 64-bit word");

constexpr std::uint64_t low_bits = 0x7f7f'7f7f'7f7f'7f7f;
constexpr std::uint64_t each_byte = 0x0101'0101'0101'0101;

// Each pixel of the row that is not black, as the high bit of its byte.
std::uint64_t inked_bytes(std::uint64_t row) {
    return (((row & low_bits) + low_bits) | row) & ~low_bits;
}

// Those high bits gathered into one byte. The multiplier puts each byte's bit into the top byte
// at a place of its own, with no carries; the table below is built through this same function,
// so which bit stands for which pixel need not follow the glyphs' order.
std::uint8_t ink_mask(std::uint64_t inked) {
    return std::uint8_t(((inked >> 7) * 0x8040'2010'0804'0201) >> 56);
}

// A cell's shape, one ink mask a row: rows 0 to 7 in `top`, 8 to 15 in `bottom`.
struct Shape {
    std::uint64_t top = 0;
    std::uint64_t bottom = 0;
    bool operator==(const Shape&) const = default;
};

void add_row(Shape& shape, int y, std::uint8_t mask) {
    std::uint64_t& half = y < 8 ? shape.top : shape.bottom;
    half |= std::uint64_t{mask} << (y % 8 * 8);
}

// The glyph as a cell of the frame holds it, read as a cell is.
Shape shape_of(const Glyph& glyph) {
    Shape shape;
    for (int y = 0; y < cell_height; ++y) {
        std::uint8_t pixels[cell_width];
        for (int x = 0; x < cell_width; ++x) pixels[x] = (glyph[y] >> (7 - x)) & 1;
        std::uint64_t row;
        std::memcpy(&row, pixels, sizeof row);
        add_row(shape, y, ink_mask(inked_bytes(row)));
    }
    return shape;
}

// What a cell shows, as UTF-8.
struct CellText {
    char bytes[3];
    std::uint8_t size;
};

constexpr CellText unreadable{{'?'}, 1};

// The characters by their shapes, open addressing with linear probing, a fifth full at most.
class ShapeTable {
  public:
    ShapeTable() {
        // A shape two characters share reads as the first of them.
        for (int code = ' '; code <= '~'; ++code) add(glyph(code), {{char(code)}, 1});
        add(glyph(heart_code), {{'\xe2', '\x99', '\xa5'}, 3});
    }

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

    void add(const Glyph& glyph, CellText text) {
        const Shape shape = shape_of(glyph);
        std::size_t at = slot_of(shape);
        for (; entries_[at].used; at = (at + 1) % slots)
            if (entries_[at].shape == shape) return;
        entries_[at] = {true, shape, text};
    }

    std::array<Entry, slots> entries_{};
};

const ShapeTable& shape_table() {
    static const ShapeTable table;
    return table;
}

// Ink of one colour on black gives the cell's shape; ink of two colours gives nothing.
bool read_shape(const std::uint8_t* corner, Shape& shape) {
    std::uint64_t colour = 0; // the ink's colour number in every byte, once met
    for (int y = 0; y < cell_height; ++y) {
        std::uint64_t row;
        std::memcpy(&row, corner + y * screen_width, sizeof row);
        if (row == 0) continue;
        const std::uint64_t inked = inked_bytes(row);
        if (colour == 0) colour = ((row >> (std::countr_zero(row) & ~7)) & 0xff) * each_byte;
        if (((row ^ colour) & ((inked >> 7) * 0xff)) != 0) return false;
        add_row(shape, y, ink_mask(inked));
    }
    return true;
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
            Shape shape;
            const CellText& cell =
                read_shape(line + column * cell_width, shape) ? table.find(shape) : unreadable;
            std::memcpy(end, cell.bytes, sizeof cell.bytes);
            end += cell.size;
        }
        *end++ = '\n';
    }
    text.resize(std::size_t(end - text.data()));
    return text;
}
