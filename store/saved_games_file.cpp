#include "store/saved_games_file.h"

#include "game/number_text.h"
#include "game/state.h"
#include "store/data_files.h"
#include "store/data_lines.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <optional>

namespace {

constexpr std::size_t longest_file = 1 + most_saved_games * (3 + 2 * player_fields);

// The lines of the file, taken one at a time; a line that is not a number ends the reading.
class LineReader {
  public:
    explicit LineReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    std::optional<std::string> text() {
        if (next_ >= lines_.size()) return std::nullopt;
        return lines_[next_++];
    }
    std::optional<double> number() {
        const std::optional<std::string> line = text();
        if (!line) return std::nullopt;
        return read_number_line(*line);
    }

  private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

// A count or a player count is a whole number; anything else is not one.
std::optional<int> whole_number(std::optional<double> value) {
    if (!value || *value != std::floor(*value) || std::fabs(*value) > 1000) return std::nullopt;
    return int(*value);
}

std::optional<SavedGame> read_record(LineReader& lines) {
    SavedGame game;
    const std::optional<std::string> description = lines.text();
    if (!description) return std::nullopt;
    // The game never writes a longer one; a longer line is cut as the entry would cut it.
    game.description = description->substr(0, longest_description);
    const std::optional<int> players = whole_number(lines.number());
    if (players != 1 && players != 2) return std::nullopt;
    game.players = *players;
    for (int n = 0; n < player_fields * game.players; ++n) {
        const std::optional<double> value = lines.number();
        if (!value) return std::nullopt;
        game.fields.push_back(*value);
    }
    const std::optional<double> sound_on = lines.number();
    if (!sound_on) return std::nullopt;
    game.sound_on = *sound_on;
    return game;
}

void add_line(std::string& text, const std::string& line) {
    text += line;
    text += data_line_end;
}

} // namespace

std::vector<SavedGame> read_saved_games(std::istream& in) {
    std::vector<SavedGame> games;
    LineReader lines(read_data_lines(in, longest_file));
    const std::optional<int> count = whole_number(lines.number());
    if (!count) return games;
    const int wanted = std::min(*count, most_saved_games);
    while (int(games.size()) < wanted) {
        std::optional<SavedGame> game = read_record(lines);
        if (!game) break;
        games.push_back(std::move(*game));
    }
    return games;
}

std::vector<SavedGame> read_saved_games() {
    std::ifstream in(saved_games_file, std::ios::binary);
    return read_saved_games(in);
}

std::string saved_games_text(const std::vector<SavedGame>& games) {
    std::string text;
    add_line(text, number_text(double(games.size())));
    for (const SavedGame& game : games) {
        add_line(text, game.description);
        add_line(text, number_text(game.players));
        for (double value : game.fields) add_line(text, number_text(value));
        add_line(text, number_text(game.sound_on));
    }
    return text;
}

void write_saved_games(const std::vector<SavedGame>& games) {
    std::string error;
    if (!write_whole_file(saved_games_file, saved_games_temp_file, saved_games_text(games), error))
        std::cerr << "tundo: cannot write " << saved_games_file << ": " << error << std::endl;
}

SavedGame current_game(const std::string& description) {
    SavedGame game;
    game.description = description;
    // Rows 1 to player_count, which a game always has as 1 or 2, so the record reads back.
    game.players = std::clamp(index_of(state.player_count), 1, 2);
    for (int p = 1; p <= game.players; ++p)
        for (int n = 1; n <= player_fields; ++n)
            game.fields.push_back(state.PlayerTable[p].field(n));
    game.sound_on = state.sound_on;
    return game;
}

void load_saved_game(const SavedGame& game) {
    for (int p = 1; p <= game.players; ++p)
        for (int n = 1; n <= player_fields; ++n)
            state.PlayerTable[p].field(n) = game.fields[(p - 1) * player_fields + n - 1];
    state.sound_on = game.sound_on;
}
