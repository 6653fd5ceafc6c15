// The scoreboard file read from any text: every place it gives can be kept, and the board
// written back reads as the same board, its numbers as far as the file keeps them. Rewritten
// by the game with a newcomer in the tenth place, every other place read stays, and the file is
// kept byte for byte as tundott.dat.damaged exactly when the reader found it damaged.
#include "fuzz/data_folder.h"
#include "fuzz/fuzz_check.h"
#include "store/data_files.h"
#include "store/top_ten_board.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>

namespace {

using Board = std::array<TopTenEntry, top_ten_places>;

bool same_places(const Board& a, const Board& b, std::size_t places) {
    for (std::size_t place = 0; place < places; ++place)
        if (a[place].name != b[place].name || !same_as_kept(a[place].score, b[place].score) ||
            !same_as_kept(a[place].level, b[place].level))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream file(input);
    Board board;
    const bool damaged = read_top_ten(file, board);
    for (const TopTenEntry& entry : board) {
        fuzz_check(storable_top_ten_name(entry.name), "a name the board cannot keep");
        fuzz_check(std::isfinite(entry.score) && std::isfinite(entry.level),
                   "a score or level that is not a number");
    }
    std::istringstream written(top_ten_text(board));
    Board again;
    fuzz_check(!read_top_ten(written, again), "a board written that reads as damaged");
    fuzz_check(same_places(again, board, top_ten_places), "a place that does not read back");

    const TopTenEntry newcomer{"Fuzz", 1234, 5};
    const Rewritten after = rewritten(top_ten_file, input, [&] {
        return change_top_ten([&](Board& now) { now.back() = newcomer; });
    });
    fuzz_check(!after.failure, "a rewrite that failed");
    fuzz_check(!after.others, "a file left behind by the rewrite");
    std::istringstream rewritten_file(after.text);
    Board read_after;
    fuzz_check(!read_top_ten(rewritten_file, read_after), "a rewritten board that is damaged");
    fuzz_check(same_places(read_after, board, top_ten_places - 1),
               "a place that could be read, lost by the rewrite");
    fuzz_check(read_after.back().name == newcomer.name, "the newcomer not written");
    fuzz_check(after.kept.has_value() == damaged, "a damaged copy where none was due, or none");
    fuzz_check(!after.kept || *after.kept == input, "a damaged copy that is not the file");
    return 0;
}
