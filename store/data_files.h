#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <sys/types.h>

inline constexpr const char* saved_games_file = "tundo44.fil";
inline constexpr const char* saved_games_temp_file = "tundo.tmp";
inline constexpr const char* top_ten_file = "tundott.dat";
inline constexpr const char* top_ten_temp_file = "tundott.tmp";
// Beside the data files; every change of them is made holding its lock.
inline constexpr const char* data_lock_file = "tundo.lock";
// What a damaged data file is kept as before its first rewrite, with .1, .2 and so on after it
// when that name is taken.
inline constexpr const char* damaged_suffix = ".damaged";

// Far more than the game ever writes (ten two-player games are some 10 KB, the board less than
// 1 KB): a longer data file is none of the game's, and only this much of it is read and kept.
inline constexpr std::size_t longest_data_file = 256 * 1024;

// A data file: its name, the temporary file its rewrites go through, and the file as the screen
// names it with its verb ("the scoreboard is"), to say why it was not changed.
struct DataFile {
    const char* name;
    const char* temp_name;
    const char* subject;
};

inline constexpr DataFile top_ten_data{top_ten_file, top_ten_temp_file, "the scoreboard is"};
inline constexpr DataFile saved_games_data{saved_games_file, saved_games_temp_file,
                                           "the saved games are"};

// Makes sure both data files exist in the current folder, creating a missing one with its empty
// contents and touching neither when present. A file that cannot be read or made (one that is
// no regular file among them) is a reason to stop: it says which and why on standard error and
// ends the program with status 1.
void ensure_data_files();

// The bytes of a data file of the current folder, for showing: nothing when it is missing or
// cannot be read, and no more than longest_data_file of it.
std::string data_file_bytes(const char* name);

// The file a rewrite of `path` changes: the target of a symbolic link, which stays a link, else
// `path` itself.
std::string file_behind_links(const std::string& path);

// Writes `content` to `path` whole or not at all: into `temp_path` first, flushed to the disk,
// then renamed over `path`, whose mode is kept, and its group where the user may, and made
// lasting with the rest of the change (sync_folder_of). The caller holds the lock of the folder,
// so that whatever is at `temp_path` was left there by a crash or put there: it is removed (a
// link, never followed), and where that cannot be (a folder), a fresh name beside it is taken,
// temp_path.1, .2 and so on, which standard error names. On failure gives false with the errno
// in `error`, `path` being then as it was.
bool write_whole_file(const std::string& path, const std::string& temp_path,
                      const std::string& content, int& error);

// Keeps `bytes`, those of the data file `path`, under the first free name of PATH.damaged,
// PATH.damaged.1, ..., flushed to the disk with `mode`'s permissions, never over another file
// nor through a link; a copy there that holds the very same bytes is kept already, and no other
// is made. Gives the copy's name, or nothing with the errno in `error`.
std::optional<std::string> keep_damaged_copy(const std::string& path, const std::string& bytes,
                                             mode_t mode, int& error);

// One change of a data file: from the file as it now is (a stream that has failed when there is
// none), its new text, or nothing to leave it as it is. It sets `damaged` when the file could
// not be read whole, so that its bytes are kept before they are replaced.
using DataChange = std::function<std::optional<std::string>(std::istream& now, bool& damaged)>;

// Changes `file` as one locked read-modify-write: holding the lock of the data files, the file
// as it now is goes through `change`, a damaged one is kept aside (keep_damaged_copy), and the
// new text is written whole through its temporary file. A file that is no regular file, or that
// its user may not write (read-only), is not changed. Gives nothing when done. Otherwise the old
// file stays as it was, standard error gets a line that names the file and the reason, and the
// result gives the reason in a few words for the screen ("disk full").
std::optional<std::string> rewrite_data_file(const DataFile& file, const DataChange& change);

// The reason a file could not be read or written (an errno), in the few words the screen has room
// for: "disk full", "no permission".
std::string failure_in_words(int error);
