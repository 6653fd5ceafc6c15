#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <string>

inline constexpr const char* saved_games_file = "tundo44.fil";
inline constexpr const char* saved_games_temp_file = "tundo.tmp";
inline constexpr const char* top_ten_file = "tundott.dat";
inline constexpr const char* top_ten_temp_file = "tundott.tmp";
// Beside the data files; every change of them is made holding its lock.
inline constexpr const char* data_lock_file = "tundo.lock";
// What a damaged data file is kept as before its first rewrite, with .1, .2 and so on after it
// when that name is taken.
inline constexpr const char* damaged_suffix = ".damaged";

// Makes sure both data files exist in the current folder, creating a missing one with its empty
// contents and touching neither when present. A file that cannot be read or made is a reason
// to stop: it says which and why on standard error and ends the program with status 1.
void ensure_data_files();

// Writes `content` to `path` whole or not at all: into `temp_path` first, flushed to the disk,
// then renamed over `path` and made lasting with the rest of the change (sync_folder_of). On
// failure gives false with the errno in `error`, `path` being then as it was.
bool write_whole_file(const std::string& path, const std::string& temp_path,
                      const std::string& content, int& error);

// Keeps the bytes of `path` under the first free name of PATH.damaged, PATH.damaged.1, ...,
// flushed to the disk, never over another file. Gives that name, or nothing with the errno in
// `error`.
std::optional<std::string> keep_damaged_copy(const std::string& path, int& error);

// One change of a data file: from the file as it now is (an empty stream when there is none),
// its new text, or nothing to leave it as it is. It sets `damaged` when the file could not be
// read whole, so that its bytes are kept before they are replaced.
using DataChange = std::function<std::optional<std::string>(std::istream& now, bool& damaged)>;

// Changes `path` as one locked read-modify-write: holding the lock of the data files, the file
// as it now is goes through `change`, a damaged one is kept aside (keep_damaged_copy), and the
// new text is written whole through `temp_path`. Gives nothing when done. Otherwise the old file
// stays as it was, standard error gets a line that names the file and the reason, and the
// result gives the reason in a few words for the screen ("disk full").
std::optional<std::string> rewrite_data_file(const char* path, const char* temp_path,
                                             const DataChange& change);

// The reason a file could not be read or written (an errno), in the few words the screen has room
// for: "disk full", "no permission".
std::string failure_in_words(int error);
