// The records of "tundo44.fil" in memory, and the file read and rewritten whole.
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

inline constexpr int most_saved_games = 10;
inline constexpr int longest_description = 40;

// One saved game: its description, its number of players (1 or 2), fields 1 to 30 of each
// player's row in turn, and sound_on.
struct SavedGame {
    std::string description;
    int players = 1;
    std::vector<double> fields;
    double sound_on = 0;

    bool operator==(const SavedGame&) const = default;
};

// The records of the file's text that can be read whole, in order, at most ten. A record with
// all its lines but a value that is no number, or out of range, is passed over and the records
// after it are still read; where a record's length is lost (a count or player count that is
// not one, lines missing) the reading ends. `damaged` tells whether a rewrite from these records
// would lose anything of the file: a record passed over or cut short, a description cut, a
// count that does not match, lines after the last record.
std::vector<SavedGame> read_saved_games(std::istream& in, bool& damaged);
// The records of the file in the folder, for showing.
std::vector<SavedGame> read_saved_games();
// The file's text: the count line, then each record, every line ended by CR LF.
std::string saved_games_text(const std::vector<SavedGame>& games);

// The records as the file now holds them, changed and written back whole as one locked
// read-modify-write (rewrite_data_file); a change that gives false leaves the file as it is.
// Nothing when done, else the reason in a few words.
using SavedGamesChange = std::function<bool(std::vector<SavedGame>& games)>;
std::optional<std::string> change_saved_games(const SavedGamesChange& change);

// Where the game listed at `index` (from 0) of `shown` is in `now`, the records as the file holds
// them at the moment of a change: the same place while it holds that game; else, where another
// copy of the game changed the file since it was listed, the same occurrence of that game among
// identical ones (the second of two identical games is still the second). Nothing when it is
// gone.
std::optional<std::size_t> place_of_shown(const std::vector<SavedGame>& shown, std::size_t index,
                                          const std::vector<SavedGame>& now);

// The running game as a record, and a record put into the running game.
SavedGame current_game(const std::string& description);
void load_saved_game(const SavedGame& game);
