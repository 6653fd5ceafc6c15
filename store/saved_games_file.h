// The records of "tundo44.fil" in memory, and the file read and rewritten whole.
#pragma once

#include <istream>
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
};

// The records of the file that can be read whole, in order, at most ten. A missing, short or
// damaged file gives the records before the damage, or none.
std::vector<SavedGame> read_saved_games();
// The same from the file's text.
std::vector<SavedGame> read_saved_games(std::istream& in);
// The file's text: the count line, then each record, every line ended by CR LF.
std::string saved_games_text(const std::vector<SavedGame>& games);
// Writes the file anew, whole or not at all. When it cannot be written the old file stays as
// it was, the reason goes to standard error as one line, and the game goes on.
void write_saved_games(const std::vector<SavedGame>& games);

// The running game as a record, and a record put into the running game.
SavedGame current_game(const std::string& description);
void load_saved_game(const SavedGame& game);
