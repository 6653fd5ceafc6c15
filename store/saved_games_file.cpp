/*
 * Turns the saved games file into records and back, and moves a record to and from the game's
 * state. Reading is tolerant: a record with a bad value is dropped and the next one tried, while
 * one whose length cannot be known ends the reading, and both set `damaged`. Changes go through
 * rewrite_data_file, which holds the lock while the file is read, changed and turned back into
 * text. The line order in saved_games_text must stay that of read_record: description, player
 * count, the fields of each player, sound.
 */
#include "store/saved_games_file.h"

#include "game/number_text.h"
#include "game/state.h"
#include "store/data_files.h"
#include "store/data_lines.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

namespace {

// One line for the count, then for each game its description, player count and sound, and the
// fields of two players. Lines past this stay in the stream, where only_blanks_from still looks at
// them.
constexpr std::size_t longest_file = 1 + most_saved_games * (3 + 2 * player_fields);

// The lines of the file, taken one at a time.
class LineReader {
  public:
    explicit LineReader(std::vector<DataLine> lines) : lines_(std::move(lines)) {}

    std::optional<DataLine> line() {
        if (next_ >= lines_.size()) return std::nullopt;
        return lines_[next_++];
    }
    std::optional<double> number() {
        const std::optional<DataLine> line = this->line();
        // The line is used up even when it holds no number, so the reader keeps in step with the
        // record.
        if (!line || !line->whole) return std::nullopt;
        return read_number_line(line->text);
    }
    std::size_t left() const { return lines_.size() - next_; }
    bool only_blanks_from(std::size_t first, std::istream& rest) const {
        return only_blanks_left(lines_, first, rest);
    }
    std::size_t next() const { return next_; }

  private:
    std::vector<DataLine> lines_;
    std::size_t next_ = 0;
};

// A count or a player count is a whole number; anything else is not one.
std::optional<int> whole_number(std::optional<double> value) {
    // The limit keeps the cast to int in range. 2.5 and 1001 give nothing, but -1 passes, and the
    // callers refuse it.
    if (!value || *value != std::floor(*value) || std::fabs(*value) > 1000) return std::nullopt;
    return int(*value);
}

// How a record read: whole, or with a value that is no number or out of range and so passed
// over, or where its length is lost (no valid player count, lines missing) and so the end.
enum class Record { read, passed_over, ended };

Record read_record(LineReader& lines, SavedGame& game, bool& damaged) {
    const std::optional<DataLine> description = lines.line();
    if (!description) return Record::ended;
    // The game never writes a longer one; a longer line is cut as the entry would cut it.
    game.description = description->text.substr(0, longest_description);
    if (description->text.size() > game.description.size()) damaged = true;
    const std::optional<int> players = whole_number(lines.number());
    // An empty optional differs from both 1 and 2, so a line that is no number ends the reading
    // here too.
    if (players != 1 && players != 2) return Record::ended;
    game.players = *players;
    const std::size_t numbers = std::size_t(player_fields * game.players) + 1;
    // Checked before any field is read, so that a missing value further down means an unreadable
    // line and never the end of the file.
    if (lines.left() < numbers) return Record::ended;
    bool whole = true;
    for (int n = 0; n < player_fields * game.players; ++n) {
        const std::optional<double> value = lines.number();
        // The loop goes on after a bad value, with 0 in its place, so that the next record starts
        // at its own first line.
        whole = whole && value;
        game.fields.push_back(value.value_or(0));
    }
    const std::optional<double> sound_on = lines.number();
    game.sound_on = sound_on.value_or(0);
    return whole && sound_on ? Record::read : Record::passed_over;
}

void add_line(std::string& text, const std::string& line) {
    text += line;
    text += data_line_end;
}

} // namespace

std::vector<SavedGame> read_saved_games(std::istream& in, bool& damaged) {
    std::vector<SavedGame> games;
    LineReader lines(read_data_lines(in, longest_file));
    const std::optional<int> count = whole_number(lines.number());
    // A missing or empty file has no first line and ends up here as well, with no games and no
    // damage.
    if (!count) {
        // A file of blanks alone holds nothing to lose.
        damaged = !lines.only_blanks_from(0, in);
        return games;
    }
    // A count of 12 marks the file damaged and still reads up to ten records; -3 marks it and
    // reads none.
    damaged = *count < 0 || *count > most_saved_games;
    for (int n = 0; n < std::min(*count, most_saved_games); ++n) {
        SavedGame game;
        const Record record = read_record(lines, game, damaged);
        if (record == Record::read) games.push_back(std::move(game));
        if (record != Record::read) damaged = true;
        if (record == Record::ended) return games;
    }
    // Text after the last counted record would be lost in a rewrite, so it counts as damage.
    if (!lines.only_blanks_from(lines.next(), in)) damaged = true;
    return games;
}

std::vector<SavedGame> read_saved_games() {
    std::istringstream in(data_file_bytes(saved_games_file));
    // Nothing is written from this reading, so the mark is dropped; change_saved_games reads the
    // file again and passes its own mark on.
    bool damaged = false;
    return read_saved_games(in, damaged);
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

std::optional<std::string> change_saved_games(const SavedGamesChange& change) {
    return rewrite_data_file(saved_games_data,
                             [&](std::istream& now, bool& damaged) -> std::optional<std::string> {
                                 std::vector<SavedGame> games = read_saved_games(now, damaged);
                                 // When `change` gives false no text is made, and the file stays
                                 // as it is, damaged or not.
                                 if (!change(games)) return std::nullopt;
                                 return saved_games_text(games);
                             });
}

std::optional<std::size_t> place_of_shown(const std::vector<SavedGame>& shown, std::size_t index,
                                          const std::vector<SavedGame>& now) {
    const SavedGame& game = shown.at(index);
    if (index < now.size() && now[index] == game) return index;
    // Equal games are told apart by how many come before them. With A, B, A shown and index 2, one
    // A comes before; if the file now holds X, A, B, A, the A at 1 uses up that one and the A at 3
    // is the answer.
    auto occurrence = std::count(shown.begin(), shown.begin() + std::ptrdiff_t(index), game);
    for (std::size_t at = 0; at < now.size(); ++at)
        if (now[at] == game && occurrence-- == 0) return at;
    return std::nullopt;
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
    // Needs player_fields values for each player, as read_record and current_game supply them:
    // player 2's field 1 is at index player_fields. Rows past game.players are left untouched.
    for (int p = 1; p <= game.players; ++p)
        for (int n = 1; n <= player_fields; ++n)
            state.PlayerTable[p].field(n) = game.fields[(p - 1) * player_fields + n - 1];
    state.sound_on = game.sound_on;
}
