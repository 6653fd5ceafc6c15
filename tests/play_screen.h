// What the tests of level play share: a fresh game state and screen, the screen as it stood
// when each key was pressed, and which tunes were queued.
#pragma once

#include "game/state.h"
#include "game/tunes.h"
#include "hosts/scripts/text_grid.h"
#include "machine/font.h"
#include "machine/music.h"
#include "machine/screen.h"
#include "machine/screen_state.h"
#include "scripted_keys.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The text and the colours of the whole screen at one moment.
struct ScreenShot {
    std::vector<std::string> rows; // 30 rows of 80 characters, the heart as code 3
    std::vector<std::uint8_t> pixels;

    static ScreenShot now() {
        ScreenShot shot;
        std::string grid = read_text_grid();
        const std::string heart = "\u2665";
        for (std::size_t at; (at = grid.find(heart)) != std::string::npos;)
            grid.replace(at, heart.size(), 1, char(heart_code));
        for (std::size_t start = 0; start < grid.size(); start = grid.find('\n', start) + 1)
            shot.rows.push_back(grid.substr(start, grid.find('\n', start) - start));
        shot.pixels.assign(frame_pixels(), frame_pixels() + screen_width * screen_height);
        return shot;
    }
    // `length` characters from a 1-based row and column.
    std::string text(int row, int column, int length) const {
        return rows[row - 1].substr(column - 1, length);
    }
    // The colour of the ink in a cell, 0 for a blank one.
    int colour(int row, int column) const {
        for (int y = (row - 1) * cell_height; y < row * cell_height; ++y)
            for (int x = (column - 1) * cell_width; x < column * cell_width; ++x)
                if (pixels[y * screen_width + x] != 0) return pixels[y * screen_width + x];
        return 0;
    }
    bool blank() const {
        return std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t c) { return c == 0; });
    }
};

// A row of 80 characters with these texts at these 1-based columns, blank elsewhere.
inline std::string row_with(std::initializer_list<std::pair<int, std::string>> texts) {
    std::string row(text_columns, ' ');
    for (const auto& [column, text] : texts) row.replace(column - 1, text.size(), text);
    return row;
}

// Keys pressed at emulated times; the screen is taken as it stands at each press, before the
// key arrives.
class KeysWithShots : public ScriptedKeys {
  public:
    using ScriptedKeys::ScriptedKeys;
    void service() override {
        shots.push_back(ScreenShot::now());
        ScriptedKeys::service();
    }
    std::vector<ScreenShot> shots;
};

// The notes of a tune as they were queued, one after another, rests left out.
inline bool tune_queued(const std::vector<SoundEntry>& sounds, std::string_view tune) {
    MusicSettings settings;
    std::vector<int> wanted;
    for (const MusicStep& step : parse_music(tune, settings).steps)
        if (step.frequency != 0) wanted.push_back(step.frequency);
    std::vector<int> heard;
    for (const SoundEntry& entry : sounds)
        if (entry.frequency != 0) heard.push_back(entry.frequency);
    return std::search(heard.begin(), heard.end(), wanted.begin(), wanted.end()) != heard.end();
}

inline int tones_queued(const std::vector<SoundEntry>& sounds, int frequency, int units) {
    return int(std::count_if(sounds.begin(), sounds.end(), [&](const SoundEntry& entry) {
        return entry.frequency == frequency && entry.units == units;
    }));
}

// Player 1 alone, at difficulty 5, on a blank screen in the text colour of play.
class LevelPlay : public testing::Test {
  protected:
    void SetUp() override {
        state = GameState{};
        set_screen_mode();
        set_text_color(14);
        state.player_count = 1;
        state.current_player = 1;
        state.sound_on = 1;
        PlayerRow& row = player();
        row.level = 1;
        row.lives = 10;
        row.difficulty = 5;
        row.score_weight = 4.5;
        row.time_weight = 8;
    }
};
