// The saved-games file read from any text: the records it gives are whole, and written back they
// read as the same records, their numbers as far as the file keeps them. Rewritten by the game
// with a record added (or, with ten, the last taken away), every other record read stays, and
// the file is kept byte for byte as tundo44.fil.damaged exactly when the reader found it
// damaged.
#include "fuzz/data_folder.h"
#include "fuzz/fuzz_check.h"
#include "game/state.h"
#include "store/data_files.h"
#include "store/saved_games_file.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

namespace {

bool same_records(const std::vector<SavedGame>& a, const std::vector<SavedGame>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t n = 0; n < a.size(); ++n) {
        if (a[n].description != b[n].description || a[n].players != b[n].players ||
            !same_as_kept(a[n].sound_on, b[n].sound_on) || a[n].fields.size() != b[n].fields.size())
            return false;
        for (std::size_t field = 0; field < a[n].fields.size(); ++field)
            if (!same_as_kept(a[n].fields[field], b[n].fields[field])) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream file(input);
    bool damaged = false;
    const std::vector<SavedGame> games = read_saved_games(file, damaged);
    fuzz_check(games.size() <= std::size_t(most_saved_games), "more than ten records");
    for (const SavedGame& game : games) {
        fuzz_check(game.description.size() <= std::size_t(longest_description),
                   "a description too long to show");
        fuzz_check(game.players == 1 || game.players == 2, "a player count other than 1 or 2");
        fuzz_check(game.fields.size() == std::size_t(player_fields * game.players),
                   "a record without all its fields");
    }
    std::istringstream written(saved_games_text(games));
    bool written_damaged = false;
    const std::vector<SavedGame> again = read_saved_games(written, written_damaged);
    fuzz_check(!written_damaged, "records written that read as damaged");
    fuzz_check(same_records(again, games), "a record that reads back changed");

    const SavedGame added{"Fuzz", 1, std::vector<double>(player_fields, 1), 1};
    std::vector<SavedGame> wanted = games;
    if (wanted.size() < std::size_t(most_saved_games))
        wanted.push_back(added);
    else
        wanted.pop_back();
    const Rewritten after = rewritten(saved_games_file, input, [&] {
        return change_saved_games([&](std::vector<SavedGame>& now) {
            if (now.size() < std::size_t(most_saved_games))
                now.push_back(added);
            else
                now.pop_back();
            return true;
        });
    });
    fuzz_check(!after.failure, "a rewrite that failed");
    fuzz_check(!after.others, "a file left behind by the rewrite");
    std::istringstream rewritten_file(after.text);
    bool rewritten_damaged = false;
    const std::vector<SavedGame> read_after = read_saved_games(rewritten_file, rewritten_damaged);
    fuzz_check(!rewritten_damaged, "rewritten records that are damaged");
    fuzz_check(same_records(read_after, wanted),
               "a record that could be read, lost by the rewrite");
    fuzz_check(after.kept.has_value() == damaged, "a damaged copy where none was due, or none");
    fuzz_check(!after.kept || *after.kept == input, "a damaged copy that is not the file");
    return 0;
}
