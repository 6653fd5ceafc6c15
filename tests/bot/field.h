// The playfield as the snake's rules see it: the colour of every pixel, and for the snake's own
// tail the step at which its end will erase each pixel.
#pragma once

#include "observation.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

enum class Dir { up, down, left, right };
inline constexpr Dir all_dirs[4] = {Dir::up, Dir::down, Dir::left, Dir::right};
inline constexpr int dir_dx[4] = {0, 0, -1, 1};
inline constexpr int dir_dy[4] = {-1, 1, 0, 0};
inline int dx(Dir d) {
    return dir_dx[int(d)];
}
inline int dy(Dir d) {
    return dir_dy[int(d)];
}
// The direction of a step, or -1 for none.
int dir_of(int step_x, int step_y);
const char* key_name(Dir d);

inline constexpr int never = INT_MAX;
inline constexpr int snake_colour = 14;
// The playfield's rows: the border's bottom is y = 395; the status panel lies below.
inline constexpr int field_height = 396;

// How the end of the tail moves in what is being played.
enum class TailRule {
    end_moves_alone,  // level play and challenge stages: one slot a step, from where it stands
    end_follows_head, // bonus stage and warp zone: the slot after the head, at every step
    never_erased,     // "The Infinite Tail": the end is drawn yellow again
};

// The lit bonus box of a level: it shows at a stop and goes dark at the next, turn about.
struct BonusBox {
    bool present = false;
    bool lit = false; // as it stands at this stop, for the run that starts here
    int left = 0, top = 0, right = 0, bottom = 0;
    bool covers(int x, int y) const {
        return present && x >= left && x <= right && y >= top && y <= bottom;
    }
};

// The eight bytes at p as one number, the first in its lowest bits; and back.
inline std::uint64_t load_le(const std::uint8_t* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}
inline void store_le(std::uint8_t* p, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    std::memcpy(p, &word, sizeof word);
}

// Black pixels are free now, coloured ones never, but for those of the tail that its end erases.
// Both copies of the pixels have a margin of eight bytes before and after, so that a scan may read
// eight at a time up to either end.
struct Field {
    static constexpr std::size_t margin = 8;
    std::vector<std::uint8_t> colour;  // screen_width x field_height, row by row
    std::vector<std::uint8_t> columns; // the same column by column, for vertical runs to read on
    // Of a pixel of the tail, the steps after which it is free, or never; 0 for any other.
    std::vector<int> tail_free_from;
    std::vector<std::uint32_t> tail_pixels; // the pixels tail_free_from holds a step for
    int lag = never; // steps a pixel the head draws stays before it is erased

    static bool inside(int x, int y) {
        return x >= 0 && y >= 0 && x < screen_width && y < field_height;
    }
    std::size_t index(int x, int y) const {
        return margin + std::size_t(y) * screen_width + std::size_t(x);
    }
    const std::uint8_t* row(int y) const { return &colour[index(0, y)]; }
    const std::uint8_t* column(int x) const {
        return &columns[margin + std::size_t(x) * field_height];
    }
    int colour_at(int x, int y) const { return inside(x, y) ? colour[index(x, y)] : 12; }
    // Whether pixel i, of colour c, is free once `steps` steps are done.
    bool free_after(std::size_t i, int c, int steps) const {
        return c == 0 ||
               (c == snake_colour && tail_free_from[i] != 0 && tail_free_from[i] <= steps);
    }
};

// Fills `field` afresh from the frame and the tail, in the buffers it already has: it is made at
// every stop.
void make_field(const Frame& frame, const GameView& view, TailRule rule, Field& field);
