// The lines of the game's data files, read tolerantly: a file that is short, garbled or foreign
// gives what can be read of it and never crashes or hangs the game.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* data_line_end = "\r\n";

// The file's lines without their ends (CR LF, or a lone LF or CR), at most `most` of them; a line
// is cut at 1,000 characters. Nothing when the file cannot be opened.
std::optional<std::vector<std::string>> read_data_lines(const std::string& path, std::size_t most);

// A line read as one number, as the files store them (" 12500 ", "0", " 1.234568E+07 "): nothing
// when the line holds anything but a number and blanks.
std::optional<double> read_number_line(std::string_view line);
