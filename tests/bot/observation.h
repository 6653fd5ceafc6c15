// What the game shows of itself: its state, the text grid and the frame buffer, read back from
// the files a headless run writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PlayerView {
    int level = 0;
    int wins = 0;
    int losses = 0;
    int lives = 0;
    int hearts = 0;
    double score = 0;
};

struct GameView {
    int snake_x = 0;
    int snake_y = 0;
    int step_x = 0;
    int step_y = 0;
    int tail_length = 0;
    int tail_head = 0;
    int tail_end = 0;
    std::vector<int> tail_x; // slots 0 to the last; the ring uses them from 1
    std::vector<int> tail_y;
    int window_left = 0;
    int window_right = 0;
    int special_stage = 0;
    int current_player = 1;
    double time_limit = 0;
    double elapsed = 0;
    double stage_bonus = 0;
    std::string key;       // the last key read; empty while the game waits for one at a stop
    PlayerView players[3]; // players 1 and 2

    const PlayerView& player() const { return players[current_player == 2 ? 2 : 1]; }
};

struct TextGrid {
    std::vector<std::string> rows; // 30 rows of 80 cells; a heart is '\3', an unreadable cell '?'

    // Whether `text` stands at row and column (both from 1).
    bool has(int row, int column, std::string_view text) const;
    bool contains(std::string_view text) const;
    char at(int row, int column) const;
};

inline constexpr int screen_width = 640;
inline constexpr int screen_height = 480;

struct Frame {
    std::vector<std::uint8_t> pixels; // one colour number a pixel, row by row

    // The colour at (x, y); outside the screen, the border's colour.
    int at(int x, int y) const {
        if (x < 0 || y < 0 || x >= screen_width || y >= screen_height) return 12;
        return pixels[std::size_t(y) * screen_width + std::size_t(x)];
    }
};

bool read_game_view(const std::string& path, GameView& view);
bool read_text_grid(const std::string& path, TextGrid& grid);
bool read_frame(const std::string& path, Frame& frame);
std::string read_whole_file(const std::string& path);
