#include "store/data_files.h"

#include "game/state.h"
#include "machine/backend.h"
#include "machine/file_bytes.h"

namespace {

constexpr const char* line_end = "\r\n";

std::string empty_top_ten() {
    std::string lines;
    for (int place = 0; place < 10; ++place)
        lines += std::string("-") + line_end + "0" + line_end + "0" + line_end;
    return lines;
}

// A readable file there is left alone without waiting for the lock. Anything else goes through
// the locked rewrite, which says what is wrong with a file there that cannot be read, and makes
// one only while it is still not there once the other copies of the game have had their turn:
// one that is there, readable or not, is never written over.
void ensure(const DataFile& file, const std::string& empty_contents) {
    const FileBytes there = read_file_bytes(file.name, 0);
    if (there.found && there.regular() && there.error == 0) return;
    const std::optional<std::string> failure =
        rewrite_data_file(file, [&](std::istream& now, bool&) {
            return now ? std::nullopt : std::optional(empty_contents);
        });
    if (failure) end_program(1);
}

} // namespace

void ensure_data_files() {
    state.file_step = 1;
    ensure(saved_games_data, std::string("0") + line_end);
    state.file_step = 2;
    ensure(top_ten_data, empty_top_ten());
}
