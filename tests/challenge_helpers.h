// What the tests of the challenge stages share: a player at the stage's level, and the keys that
// end a stage (the snake walled in) and answer the end-of-section questions.
#pragma once

#include "field/field.h"
#include "game/state.h"
#include "level_setup.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "machine/screen_state.h"
#include "run_helpers.h"
#include "scripted_keys.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <vector>

inline constexpr std::int64_t rest = 1 * seconds;

inline int pixel(int x, int y) {
    return frame_pixels()[y * screen_width + x];
}

inline int count_of(int colour) {
    int count = 0;
    for (int y = 0; y < 396; ++y)
        for (int x = 0; x < screen_width; ++x) count += pixel(x, y) == colour;
    return count;
}

inline std::set<int> field_colours() {
    std::set<int> colours;
    for (int y = 0; y < 396; ++y)
        for (int x = 0; x < screen_width; ++x) colours.insert(pixel(x, y));
    return colours;
}

inline bool palette_is_red(int entry) {
    const Rgb6 colour = current_palette()[entry];
    return colour.red == 55 && colour.green == 0 && colour.blue == 0;
}

inline bool palette_is_black(int entry) {
    const Rgb6 colour = current_palette()[entry];
    return colour.red == 0 && colour.green == 0 && colour.blue == 0;
}

// Walls the resting head in on all four sides.
inline void wall_in() {
    set_pixel(state.snake_x - 1, state.snake_y, red_colour);
    set_pixel(state.snake_x + 1, state.snake_y, red_colour);
    set_pixel(state.snake_x, state.snake_y - 1, red_colour);
    set_pixel(state.snake_x, state.snake_y + 1, red_colour);
}

// A free row from the head to the border, on one side.
inline void open_row(int side) {
    const double y = state.snake_y;
    if (side < 0)
        fill_box(2, y, state.snake_x - 1, y, free_colour);
    else
        fill_box(state.snake_x + 1, y, 638, y, free_colour);
}

// The four directions refused one after another: the stage is lost at `at`.
inline std::vector<Press> trapped_at(std::int64_t at) {
    return {{at, "", wall_in},
            {at + 100 * ms, extended_key(scan_up)},
            {at + 200 * ms, extended_key(scan_down)},
            {at + 300 * ms, extended_key(scan_left)},
            {at + 400 * ms, extended_key(scan_right)}};
}

// The answers to the save and continue questions, after a loss at `at`.
inline std::vector<Press> answers_after_loss(std::int64_t at, const std::string& go_on) {
    return {{at + 6 * seconds, "N"}, {at + 8 * seconds, go_on}};
}

inline std::vector<Press> concat(std::vector<Press> a, const std::vector<Press>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ChallengeStage : public testing::Test {
  protected:
    void SetUp() override {
        home_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path);
    }
    void TearDown() override { std::filesystem::current_path(home_); }

    static void set_up(int stage, double difficulty = 5) {
        set_up_one_player(stage == 17 ? 90 : (stage - 8) * 10);
        player().difficulty = difficulty;
        player().win_streak = 3;
        state.special_stage = stage;
        state.time_scale = 1;
        seed_random(1234);
    }

    TempDir dir_;
    std::filesystem::path home_;
};
