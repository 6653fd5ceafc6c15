// The scoreboard file read from any text: every place it gives can be kept, and the board
// written back reads as the same board, its numbers as far as the file keeps them.
#include "fuzz/fuzz_check.h"
#include "store/top_ten_board.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
    std::array<TopTenEntry, top_ten_places> board;
    read_top_ten(file, board);
    for (const TopTenEntry& entry : board) {
        fuzz_check(storable_top_ten_name(entry.name), "a name the board cannot keep");
        fuzz_check(std::isfinite(entry.score) && std::isfinite(entry.level),
                   "a score or level that is not a number");
    }
    const std::string text = top_ten_text(board);
    std::istringstream written(text);
    std::array<TopTenEntry, top_ten_places> again;
    read_top_ten(written, again);
    for (std::size_t place = 0; place < board.size(); ++place) {
        fuzz_check(again[place].name == board[place].name, "a name that does not read back");
        fuzz_check(same_as_kept(again[place].score, board[place].score) &&
                       same_as_kept(again[place].level, board[place].level),
                   "a score or level that does not read back");
    }
    return 0;
}
