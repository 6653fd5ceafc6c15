// The playfield as the snake's rules see it: the colour of every pixel, and for the snake's own
// tail the step at which its end will erase each pixel.
#pragma once

#include "observation.h"

#include <climits>
#include <cstdint>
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

struct Field {
    std::vector<std::uint8_t> colour; // screen_width x field_height
    std::vector<int> free_from;       // steps after which a pixel is free: 0 now, or never
    int lag = never;                  // steps a pixel the head draws stays before it is erased

    static bool inside(int x, int y) {
        return x >= 0 && y >= 0 && x < screen_width && y < field_height;
    }
    std::size_t index(int x, int y) const { return std::size_t(y) * screen_width + std::size_t(x); }
    int colour_at(int x, int y) const { return inside(x, y) ? colour[index(x, y)] : 12; }
};

Field make_field(const Frame& frame, const GameView& view, TailRule rule);
