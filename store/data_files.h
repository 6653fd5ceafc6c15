#pragma once

#include <string>

inline constexpr const char* saved_games_file = "tundo44.fil";
inline constexpr const char* saved_games_temp_file = "tundo.tmp";
inline constexpr const char* top_ten_file = "tundott.dat";
inline constexpr const char* top_ten_temp_file = "tundott.tmp";

// Makes sure both data files exist in the current folder, creating a missing one with its empty
// contents and touching neither when present. A file that cannot be read or made is a reason
// to stop: it says which and why on standard error and ends the program with status 1.
void ensure_data_files();

// Writes `content` to `path` whole or not at all: into `temp_path` first, flushed to the disk,
// then renamed over `path`. On failure gives false with the reason in `error`.
bool write_whole_file(const std::string& path, const std::string& temp_path,
                      const std::string& content, std::string& error);
