/*
 * Gathers what a recording starts with and lays the same things out again for a replay.
 * start_of_recording reads the data files from the current folder, so the data folder must have
 * been entered by then. On replay, the first file handed to `put` makes and enters a temporary
 * folder, and the later ones are written beside it. fresh_folder is the state they share: once it
 * is set, in_fresh_folder tells the launcher to leave the data folder alone.
 */
#include "app/recordings.h"

#include "game/state.h"
#include "game/state_json.h"
#include "game/version.h"
#include "machine/file_bytes.h"
#include "machine/folder_sync.h"
#include "numbers/json_text.h"
#include "store/data_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Both recording and replay go by this list, so a file added here is carried and also accepted
// back.
const char* const carried_files[] = {top_ten_file, saved_games_file};
// A recording carries a data file whole, as much of it as the game reads.
static_assert(script_limits.largest_file_block == longest_data_file);
// Kept outside any function because an atexit handler takes no arguments.
std::string fresh_folder;

// With an error code remove_all reports a failed removal without throwing, and here, at exit, it
// is ignored.
void remove_fresh_folder() {
    std::error_code error;
    std::filesystem::remove_all(fresh_folder, error);
}

bool make_fresh_folder(std::string& reason) {
    const char* temp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp writes the folder's real name over the six X's, so
    // the string is that name from then on.
    std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/tundo-replay-XXXXXX";
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    fresh_folder = pattern;
    std::atexit(remove_fresh_folder);
    keep_files_for_this_run_only();
    return true;
}

bool write_new_file(const std::string& name, const std::string& bytes, std::string& reason) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closed before the test, since buffered bytes may fail to be written only now, on a full disk
    // for one.
    out.close();
    if (!out) reason = std::strerror(errno);
    return bool(out);
}

std::string utc_now() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::string number(Single value) {
    return json_number(value.value);
}

} // namespace

std::string last_game_file() {
    return "last-game" + std::string(recording_suffix);
}

void read_game_for_recordings() {
    // The functions are only handed over here; they read the game's state when called, so each
    // checkpoint shows that moment.
    set_game_readings({
        hash_state,
        state_json_members,
        [] {
            return CheckpointFields{{"player", number(state.current_player)},
                                    {"level", number(player().level)},
                                    {"score", number(player().score)},
                                    {"lives", number(player().lives)}};
        },
        [] {
            std::vector<CheckpointFields> players;
            // The rows of players are counted from 1, and a game of one player gives row 1 alone.
            for (int n = 1; n <= 2 && n <= state.player_count; ++n) {
                const PlayerRow& row = state.PlayerTable[n];
                players.push_back({{"score", number(row.score)},
                                   {"level", number(row.level)},
                                   {"lives", number(row.lives)},
                                   {"difficulty", number(row.difficulty)}});
            }
            return players;
        },
    });
}

bool start_of_recording(std::int64_t start_of_day_ns, RecordingStart& start, std::string& reason) {
    start.start_of_day_ns = start_of_day_ns;
    start.header = {
        recording_format, game_version, TUNDO_VERSION, {std::string(no_play_options)}, utc_now()};
    for (const char* name : carried_files) {
        // One byte over the limit is asked for, so that a file of exactly the limit passes and a
        // longer one shows as cut.
        const FileBytes file = read_file_bytes(name, longest_data_file + 1);
        if (!file.found) {
            // A missing file is recorded as missing, which differs from an empty one: the replay
            // then writes no file of that name.
            start.files.push_back({name, std::nullopt});
            continue;
        }
        if (file.error || !file.regular()) {
            reason = std::string("cannot read ") + name + ": " +
                     (file.error ? std::strerror(file.error) : file_kind_in_words(file.mode));
            return false;
        }
        if (file.cut()) {
            reason = std::string(name) + " is larger than the " +
                     std::to_string(longest_data_file) + " bytes the game reads of a data file";
            return false;
        }
        start.files.push_back({name, file.bytes});
    }
    return true;
}

RecordingFiles replay_files(std::function<void()> before_entering) {
    RecordingFiles files;
    files.names.assign(std::begin(carried_files), std::end(carried_files));
    files.accept = [](const RecordingHeader& header, std::string& message) {
        // Both versions must match exactly; a newer program refuses an older recording as well.
        if (header.game != game_version || header.port != TUNDO_VERSION) {
            message = "recorded with game " + header.game + " and port " + header.port +
                      "; this is game " + game_version + ", port " + TUNDO_VERSION;
            return false;
        }
        // An empty list passes, and so does the one name that stands for no options.
        for (const std::string& option : header.options)
            if (option != no_play_options) {
                message =
                    "recorded with the option '" + option + "', which this version does not know";
                return false;
            }
        return true;
    };
    files.put = [before = std::move(before_entering)](const RecordedFile& file,
                                                      std::string& reason) {
        // Only the first file finds the name empty. The callback runs before the folder changes,
        // while relative paths still lead where the user meant.
        if (fresh_folder.empty()) {
            if (before) before();
            if (!make_fresh_folder(reason)) return false;
        }
        // A file recorded as missing still counts as laid, after the folder is made, so such a
        // recording also plays in a folder of its own.
        return !file.bytes || write_new_file(file.name, *file.bytes, reason);
    };
    return files;
}

bool in_fresh_folder() {
    return !fresh_folder.empty();
}

// A failure is only reported, and the caller goes on.
void keep_last_game(const std::string& folder, const std::string& recording) {
    const std::string path = folder + "/" + last_game_file();
    int error = 0;
    if (!write_whole_file(path, path + ".tmp", recording, error))
        std::fprintf(stderr, "tundo: cannot keep the last game in %s: %s\n", path.c_str(),
                     std::strerror(error));
}
