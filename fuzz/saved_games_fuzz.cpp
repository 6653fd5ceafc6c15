// The saved-games file read from any text: the records it gives are whole, and written back they
// read as the same records, their numbers as far as the file keeps them.
#include "fuzz/fuzz_check.h"
#include "game/state.h"
#include "store/saved_games_file.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
    const std::vector<SavedGame> games = read_saved_games(file);
    fuzz_check(games.size() <= std::size_t(most_saved_games), "more than ten records");
    for (const SavedGame& game : games) {
        fuzz_check(game.description.size() <= std::size_t(longest_description),
                   "a description too long to show");
        fuzz_check(game.players == 1 || game.players == 2, "a player count other than 1 or 2");
        fuzz_check(game.fields.size() == std::size_t(player_fields * game.players),
                   "a record without all its fields");
    }
    const std::string text = saved_games_text(games);
    std::istringstream written(text);
    const std::vector<SavedGame> again = read_saved_games(written);
    fuzz_check(again.size() == games.size(), "a record lost when the file is written back");
    for (std::size_t n = 0; n < games.size(); ++n) {
        fuzz_check(again[n].description == games[n].description &&
                       again[n].players == games[n].players &&
                       same_as_kept(again[n].sound_on, games[n].sound_on),
                   "a record that reads back changed");
        for (std::size_t field = 0; field < games[n].fields.size(); ++field)
            fuzz_check(same_as_kept(again[n].fields[field], games[n].fields[field]),
                       "a field that reads back changed");
    }
    return 0;
}
