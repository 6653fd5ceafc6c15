// What a backend reads of the screen to show it or to write it to a file. Reading charges
// no emulated time, so looking at the screen never changes a run.
#pragma once

#include <array>
#include <cstdint>

struct Rgb6 {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

struct TextCursor {
    int row;
    int column;
};

// Rows of the screen, first to last; none when first > last.
struct RowSpan {
    int first;
    int last;

    bool empty() const { return first > last; }
    bool operator==(const RowSpan&) const = default;
};

const std::uint8_t* frame_pixels(); // screen_width * screen_height colour numbers, row by row
// The rows drawn on since the last call, which starts the next span afresh: a window redraws
// only these.
RowSpan take_changed_rows();
const std::array<Rgb6, 16>& current_palette();
int current_text_color();
TextCursor current_text_cursor();
// True once the program has entered its screen mode; a window is shown only from then on, so a
// program that stops at start-up never opens one.
bool screen_mode_entered();

// The palette intensity 0..63 as an 8-bit channel value.
inline std::uint8_t channel8(std::uint8_t intensity6) {
    return static_cast<std::uint8_t>((intensity6 * 255 + 31) / 63);
}
