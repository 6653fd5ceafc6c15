// The web page's entry point. The page starts it in the folder it has laid the game's files in.
// Given nothing it plays the game on the page; given --script FILE DIR (index.html?script=NAME)
// it runs the script as `--headless --script FILE --out DIR --fb-only` does on the desktop; given
// --replay FILE DIR (index.html?replay=NAME) it plays the recorded game FILE on the page as
// `--replay FILE --out DIR --fb-only` does in the window. A game played in the page is recorded
// as the window records it and handed to the page at each game's end; a replay is recorded as
// `--record` records it, into DIR. Given --record FILE, which only the page's tests give, it plays
// the game and records it into FILE as it goes, as the desktop's --record does, instead of handing
// it to the page, so that a game played on the page's touch controls can be followed press by
// press and played again on the desktop. The page also asks it what a file it is given to put in
// place of a data file holds, and has the replaced one kept as a damaged copy.
#include "app/recordings.h"
#include "app/run_on_backend.h"
#include "app/time_of_day.h"
#include "flow/main_loop.h"
#include "game/state_json.h"
#include "hosts/headless/headless_backend.h"
#include "hosts/key_recorder.h"
#include "hosts/scripts/script_player.h"
#include "hosts/web/page_backend.h"
#include "machine/file_bytes.h"
#include "machine/machine.h"
#include "store/data_file_summary.h"
#include "store/data_files.h"

#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>

namespace {

// Hands the page the recording of the run so far, ended, at each game's end
// (web/tundo_page.js keeps it).
EM_JS(void, hand_page_recording, (const char* text, int length),
      { Module.tundoRecorded(UTF8ToString(text, length)); });

// The recording of the run from the program's start and the files it started from: to `path`,
// to the program's end; or, with no path, handed to the page at each game's end.
std::unique_ptr<KeyRecorder> recorder;

void record_for_the_page(std::int64_t start_of_day_ns, const std::string& path) {
    RecordingStart start;
    std::string reason;
    recorder = std::make_unique<KeyRecorder>();
    auto hand = [](const std::string& recording) {
        hand_page_recording(recording.data(), int(recording.size()));
    };
    if (!start_of_recording(start_of_day_ns, start, reason) ||
        !recorder->open(path, start, reason,
                        path.empty() ? std::function<void(const std::string&)>(hand) : nullptr)) {
        std::fprintf(stderr, "tundo: the game is not recorded: %s\n", reason.c_str());
        recorder.reset();
        return;
    }
    // The page's backend knows nothing of it: it is finished as the program ends, before the
    // game's state and readings go.
    std::atexit([] { recorder->finish(); });
}

// What the page's answers are kept in until it asks again.
std::string page_answer;

// A replay starts at the time of day its recording did, and one that carries its files plays
// in a fresh folder of them in memory.
std::unique_ptr<Backend> open_replay(const char* recording, const char* out) {
    std::unique_ptr<ScriptSource> script =
        open_script(recording, ScriptKind::recording, replay_files());
    if (!script) return nullptr;
    set_start_time_of_day(script->start_time_of_day());
    record_for_the_page(script->start_time_of_day(), std::string(out) + "/" + last_game_file());
    return open_page_backend(std::make_unique<ScriptPlayer>(
        std::move(script), ScriptOutputs{out, state_json_members, nullptr}));
}

} // namespace

// The page names a data file by a number: 0 the scoreboard, 1 the saved games.
extern "C" {

// The name the page gives the recording of the last game it offers for download.
EMSCRIPTEN_KEEPALIVE const char* page_recording_name() {
    page_answer = last_game_file();
    return page_answer.c_str();
}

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
    read_game_for_recordings();
    std::unique_ptr<Backend> backend;
    if (argc == 4 && std::strcmp(argv[1], "--script") == 0) {
        backend = open_headless_backend({argv[2], argv[3], state_json_members, nullptr});
    } else if (argc == 4 && std::strcmp(argv[1], "--replay") == 0) {
        backend = open_replay(argv[2], argv[3]);
    } else if (argc == 1 || (argc == 3 && std::strcmp(argv[1], "--record") == 0)) {
        const std::int64_t start_of_day_ns = host_time_of_day_ns();
        set_start_time_of_day(start_of_day_ns);
        record_for_the_page(start_of_day_ns, argc == 3 ? argv[2] : "");
        backend = open_page_backend(nullptr);
    } else {
        std::fprintf(stderr, "tundo: the page gives --script or --replay, a file and an output "
                             "folder, --record and a file, or nothing\n");
        return 2;
    }
    if (!backend) return 2;
    run_on_backend(std::move(backend), run_program);
}
