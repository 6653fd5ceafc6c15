#include "store/data_files.h"

#include "game/state.h"
#include "platform/backend.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr const char* line_end = "\r\n";

std::string empty_top_ten() {
    std::string lines;
    for (int place = 0; place < 10; ++place)
        lines += std::string("-") + line_end + "0" + line_end + "0" + line_end;
    return lines;
}

// Opens the file for reading and closes it. Only a file that is not there is made, and only
// while it is still not there once the other copies of the game have had their turn: one that
// is there, readable or not, is never written over.
void ensure(const char* path, const char* temp_path, const std::string& empty_contents) {
    if (std::FILE* file = std::fopen(path, "rb")) {
        std::fclose(file);
        return;
    }
    if (errno != ENOENT) {
        std::fprintf(stderr, "tundo: cannot read %s: %s\n", path, std::strerror(errno));
        end_program(1);
    }
    const std::optional<std::string> failure =
        rewrite_data_file(path, temp_path, [&](std::istream& now, bool&) {
            return now ? std::nullopt : std::optional(empty_contents);
        });
    if (failure) end_program(1);
}

} // namespace

void ensure_data_files() {
    state.file_step = 1;
    ensure(saved_games_file, saved_games_temp_file, std::string("0") + line_end);
    state.file_step = 2;
    ensure(top_ten_file, top_ten_temp_file, empty_top_ten());
}
