// The lines of the game's data files, read tolerantly: a file that is short, garbled or foreign
// gives what can be read of it and never crashes or hangs the game.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* data_line_end = "\r\n";

// A line of a file's text without its end. One longer than any the game writes is cut at 1,000
// characters and is not `whole`: what it held is lost, so it reads as nothing it might have been.
struct DataLine {
    std::string text;
    bool whole = true;

    bool operator==(const DataLine&) const = default;
};

// The lines of a file's text, ended by CR LF or a lone LF or CR, at most `most` of them. A
// stream of a file that could not be opened gives none. Reading stops at the last line wanted,
// so a huge file costs no more than a short one.
std::vector<DataLine> read_data_lines(std::istream& in, std::size_t most);
// True when the rest of the stream holds nothing but blanks and line ends: the lines a rewrite
// leaves out then carry nothing.
bool only_blanks_left(std::istream& in);
// The same of the lines of `lines` from `first` on, and of the stream after them; a line cut
// may have held anything.
bool only_blanks_left(const std::vector<DataLine>& lines, std::size_t first, std::istream& in);

// A line read as one number, as the files store them (" 12500 ", "0", " 1.234568E+07 "), with a
// sign before it or none ("+5"), and an empty line as 0: nothing when the line holds anything
// but a number and blanks, or a number beyond single precision.
std::optional<double> read_number_line(std::string_view line);
