#include "store/data_file_summary.h"

#include "numbers/number_form.h"
#include "store/saved_games_file.h"
#include "store/top_ten_board.h"

#include <algorithm>
#include <array>

namespace {

constexpr const char* cannot_be_read = "; some of it cannot be read";

// A name of one character is the board's mark of an empty place, never shown.
bool taken(const TopTenEntry& entry) {
    return entry.name.size() > 1;
}

// A count of things and their name, one or more: "1 saved game", "2 saved games".
std::string count_of(std::size_t count, const std::string& thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

} // namespace

std::string top_ten_summary(std::istream& in) {
    std::array<TopTenEntry, top_ten_places> board;
    const bool damaged = read_top_ten(in, board);
    const auto places = std::count_if(board.begin(), board.end(), taken);
    // A board with nothing to lose is an empty one; a file that is no board has no name on it.
    if (damaged && places == 0) return "this is not a TUNDO scoreboard";
    std::string words = "no place taken";
    if (places > 0) {
        // The board keeps its places best first, as the game writes it.
        const TopTenEntry& best = *std::find_if(board.begin(), board.end(), taken);
        std::string score = format_number(static_cast<float>(best.score));
        score.erase(0, score.find_first_not_of(' '));
        words = std::to_string(places) + " of " + std::to_string(top_ten_places) +
                " places taken, the best " + score + " by " + best.name;
    }
    return damaged ? words + cannot_be_read : words;
}

std::string saved_games_summary(std::istream& in) {
    bool damaged = false;
    const std::vector<SavedGame> games = read_saved_games(in, damaged);
    if (games.empty() && damaged) return "this is not a TUNDO saved games file";
    std::string words = games.empty()
                            ? "no saved game"
                            : count_of(games.size(), "saved game") + ", the first \u201c" +
                                  games.front().description + "\u201d";
    return damaged ? words + cannot_be_read : words;
}
