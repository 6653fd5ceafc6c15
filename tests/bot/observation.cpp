#include "observation.h"

#include "json.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

int whole(double value) {
    return int(std::lround(value));
}

std::vector<int> whole_numbers(const Json& list) {
    std::vector<int> numbers;
    numbers.reserve(list.items.size());
    for (const Json& item : list.items) numbers.push_back(whole(item.number));
    return numbers;
}

} // namespace

std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool read_game_view(const std::string& path, GameView& view) {
    Json json;
    if (!parse_json(read_whole_file(path), json)) return false;
    view.snake_x = whole(json.num("snake_x"));
    view.snake_y = whole(json.num("snake_y"));
    view.step_x = whole(json.num("step_x"));
    view.step_y = whole(json.num("step_y"));
    view.tail_length = whole(json.num("tail_length"));
    view.tail_head = whole(json.num("tail_head"));
    view.tail_end = whole(json.num("tail_end"));
    view.tail_x = whole_numbers(json["tail_x"]);
    view.tail_y = whole_numbers(json["tail_y"]);
    view.window_left = whole(json.num("window_left"));
    view.window_right = whole(json.num("window_right"));
    view.special_stage = whole(json.num("special_stage"));
    view.current_player = whole(json.num("current_player"));
    view.time_limit = json.num("time_limit");
    view.elapsed = json.num("elapsed");
    view.stage_bonus = json.num("stage_bonus");
    view.key = json["key"].text;
    const Json& table = json["PlayerTable"];
    for (int p = 1; p <= 2; ++p) {
        const Json& row = table[std::size_t(p - 1)];
        PlayerView& player = view.players[p];
        player.level = whole(row.num("level"));
        player.wins = whole(row.num("wins"));
        player.losses = whole(row.num("losses"));
        player.lives = whole(row.num("lives"));
        player.hearts = whole(row.num("hearts"));
        player.score = row.num("score");
    }
    return json.kind == Json::Kind::object;
}

bool read_text_grid(const std::string& path, TextGrid& grid) {
    grid.rows.clear();
    std::istringstream in(read_whole_file(path));
    for (std::string line; std::getline(in, line);) {
        std::string cells;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            if (c < 0x80) {
                cells += char(c);
                continue;
            }
            // The one character beyond ASCII is the heart, three bytes of UTF-8.
            cells += '\3';
            while (i + 1 < line.size() && (static_cast<unsigned char>(line[i + 1]) & 0xC0) == 0x80)
                ++i;
        }
        grid.rows.push_back(cells);
    }
    return grid.rows.size() == 30;
}

bool read_frame(const std::string& path, Frame& frame) {
    const std::string bytes = read_whole_file(path);
    frame.pixels.assign(bytes.begin(), bytes.end());
    return frame.pixels.size() == std::size_t(screen_width) * screen_height;
}

bool TextGrid::has(int row, int column, std::string_view text) const {
    if (row < 1 || row > int(rows.size()) || column < 1) return false;
    const std::string& line = rows[std::size_t(row - 1)];
    return line.size() >= column - 1 + text.size() &&
           std::string_view(line).substr(std::size_t(column - 1), text.size()) == text;
}

bool TextGrid::contains(std::string_view text) const {
    for (const std::string& row : rows)
        if (row.find(text) != std::string::npos) return true;
    return false;
}

char TextGrid::at(int row, int column) const {
    if (row < 1 || row > int(rows.size()) || column < 1) return ' ';
    const std::string& line = rows[std::size_t(row - 1)];
    return std::size_t(column) <= line.size() ? line[std::size_t(column - 1)] : ' ';
}
