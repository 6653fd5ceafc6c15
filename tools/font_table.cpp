// Build-time tool: turns a PSF console font with a Unicode table into the glyph table of the
// printable ASCII characters, as C++ source. Usage: font_table FONT.psf OUT.cpp
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace {

struct Font {
    unsigned glyph_count = 0;
    unsigned glyph_bytes = 0;
    unsigned height = 0;
    unsigned width = 0;
    std::size_t glyphs_at = 0;
    std::map<unsigned, unsigned> glyph_of_code_point;
};

unsigned read_le(const std::vector<unsigned char>& data, std::size_t at, int bytes) {
    unsigned value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | data.at(at + i);
    return value;
}

// Decodes one UTF-8 sequence at `at`, advancing it.
unsigned next_utf8(const std::vector<unsigned char>& data, std::size_t& at) {
    unsigned char lead = data.at(at++);
    int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    unsigned value = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) value = value << 6 | (data.at(at++) & 0x3F);
    return value;
}

bool parse(const std::vector<unsigned char>& data, Font& font) {
    if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
        unsigned mode = data[2];
        font.glyph_count = mode & 1 ? 512 : 256;
        font.glyph_bytes = font.height = data[3];
        font.width = 8;
        font.glyphs_at = 4;
        if (!(mode & 6)) return false;
        std::size_t at = font.glyphs_at + std::size_t(font.glyph_count) * font.glyph_bytes;
        for (unsigned glyph = 0; glyph < font.glyph_count; ++glyph) {
            bool in_sequence = false;
            for (unsigned code = read_le(data, at, 2); code != 0xFFFF;
                 code = read_le(data, at, 2)) {
                at += 2;
                if (code == 0xFFFE)
                    in_sequence = true;
                else if (!in_sequence)
                    font.glyph_of_code_point.emplace(code, glyph);
            }
            at += 2;
        }
        return true;
    }
    if (data.size() >= 32 && read_le(data, 0, 4) == 0x864AB572) {
        font.glyphs_at = read_le(data, 8, 4);
        unsigned flags = read_le(data, 12, 4);
        font.glyph_count = read_le(data, 16, 4);
        font.glyph_bytes = read_le(data, 20, 4);
        font.height = read_le(data, 24, 4);
        font.width = read_le(data, 28, 4);
        if (!(flags & 1)) return false;
        std::size_t at = font.glyphs_at + std::size_t(font.glyph_count) * font.glyph_bytes;
        for (unsigned glyph = 0; glyph < font.glyph_count; ++glyph) {
            bool in_sequence = false;
            while (data.at(at) != 0xFF) {
                if (data.at(at) == 0xFE) {
                    in_sequence = true;
                    ++at;
                    continue;
                }
                unsigned code = next_utf8(data, at);
                if (!in_sequence) font.glyph_of_code_point.emplace(code, glyph);
            }
            ++at;
        }
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: font_table FONT.psf OUT.cpp\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), {}};
    Font font;
    try {
        if (!in.eof() && !in.good()) throw std::out_of_range("read");
        if (!parse(data, font)) {
            std::fprintf(stderr, "font_table: %s is not a PSF font with a Unicode table\n",
                         argv[1]);
            return 1;
        }
    } catch (const std::out_of_range&) {
        std::fprintf(stderr, "font_table: %s is cut short\n", argv[1]);
        return 1;
    }
    if (font.width != 8 || font.height != 16) {
        std::fprintf(stderr, "font_table: %s is %ux%u, not 8x16\n", argv[1], font.width,
                     font.height);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    std::fprintf(out, "// Made at build time from %s; do not edit.\n#include <cstdint>\n\n",
                 argv[1]);
    std::fprintf(out, "extern const std::uint8_t console_font_ascii[95][16] = {\n");
    for (unsigned code = 32; code < 127; ++code) {
        auto found = font.glyph_of_code_point.find(code);
        if (found == font.glyph_of_code_point.end()) {
            std::fprintf(stderr, "font_table: %s has no glyph for U+%04X\n", argv[1], code);
            std::fclose(out);
            std::remove(argv[2]);
            return 1;
        }
        std::size_t at = font.glyphs_at + std::size_t(found->second) * font.glyph_bytes;
        std::fprintf(out, "    {");
        for (unsigned row = 0; row < 16; ++row)
            std::fprintf(out, "0x%02X%s", data[at + row], row < 15 ? ", " : "");
        std::fprintf(out, "}, // '%c'\n", char(code));
    }
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
