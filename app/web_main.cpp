// The web page's entry point. The page starts it in the folder it has laid the game's files in.
// Given nothing it plays the game on the page; given --script FILE DIR (index.html?script=NAME)
// it runs the script as `--headless --script FILE --out DIR --fb-only` does on the desktop; given
// --replay FILE DIR (index.html?replay=NAME) it plays the recorded game FILE on the page as
// `--replay FILE --out DIR --fb-only` does in the window. The page also asks it what a file it is
// given to put in place of a data file holds, and has the replaced one kept as a damaged copy.
#include "app/run_on_backend.h"
#include "app/time_of_day.h"
#include "flow/main_loop.h"
#include "game/state_json.h"
#include "platform/file_bytes.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/script_player.h"
#include "platform/machine.h"
#include "platform/web/page_backend.h"
#include "store/data_file_summary.h"
#include "store/data_files.h"

#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>

namespace {

// A replay starts at the time of day its recording did.
std::unique_ptr<Backend> open_replay(const char* recording, const char* out) {
    std::unique_ptr<ScriptSource> script = open_script(recording, ScriptKind::recording);
    if (!script) return nullptr;
    set_start_time_of_day(script->start_time_of_day());
    return open_page_backend(std::make_unique<ScriptPlayer>(
        std::move(script), ScriptOutputs{out, state_json_members, nullptr}));
}

// What the page's answers are kept in until it asks again.
std::string page_answer;

} // namespace

// The page names a data file by a number: 0 the scoreboard, 1 the saved games.
extern "C" {

// What the `count` bytes at `bytes` hold, given as the data file `file`, read as the game reads
// that file (web/tundo_page.js asks before it puts them in place).
EMSCRIPTEN_KEEPALIVE const char* page_data_file_summary(int file, const char* bytes, int count) {
    std::istringstream in(std::string(bytes, std::size_t(count)));
    page_answer = file == 0 ? top_ten_summary(in) : saved_games_summary(in);
    return page_answer.c_str();
}

// The data file `file` of the current folder kept as the game keeps a damaged one, before the
// page puts another in its place: the copy's name, or the reason it could not be kept after a
// colon.
EMSCRIPTEN_KEEPALIVE const char* page_keep_replaced_file(int file) {
    const char* name = file == 0 ? top_ten_file : saved_games_file;
    const FileBytes now = read_file_bytes(name, longest_data_file);
    int error = now.error;
    std::optional<std::string> kept;
    if (error == 0) kept = keep_damaged_copy(name, now.bytes, now.mode, error);
    page_answer = kept ? *kept : ": " + failure_in_words(error);
    return page_answer.c_str();
}
}

int main(int argc, char** argv) {
    std::unique_ptr<Backend> backend;
    if (argc == 4 && std::strcmp(argv[1], "--script") == 0) {
        backend = open_headless_backend({argv[2], argv[3], state_json_members, nullptr});
    } else if (argc == 4 && std::strcmp(argv[1], "--replay") == 0) {
        backend = open_replay(argv[2], argv[3]);
    } else if (argc == 1) {
        set_start_time_of_day(host_time_of_day_ns());
        backend = open_page_backend(nullptr);
    } else {
        std::fprintf(stderr, "tundo: the page gives --script or --replay, a file and an output "
                             "folder, or nothing\n");
        return 2;
    }
    if (!backend) return 2;
    run_on_backend(std::move(backend), run_program);
}
