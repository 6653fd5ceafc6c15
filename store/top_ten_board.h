// The scoreboard as one call of the top-ten routines holds it: the ten places of "tundott.dat",
// best first, read anew each time.
#pragma once

#include "game/single.h"

#include <array>
#include <functional>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

inline constexpr int top_ten_places = 10;
inline constexpr std::size_t longest_top_ten_name = 15;

struct TopTenEntry {
    std::string name;
    Single score;
    Single level;
};

// A name that the board can keep and read back exactly as written: at most 15 printable
// characters, with no comma or double quote that the reading rules would split it at and no
// blank at either end that they would drop.
bool storable_top_ten_name(std::string_view name);

// The places of the file's text. A place that is not there or cannot be read is empty (no
// name, score 0, level 0), and the places after it are read all the same. True when the file
// was damaged: a place could not be read, the last one was cut short, or something follows the
// tenth, so that a rewrite would lose some of it.
bool read_top_ten(std::istream& in, std::span<TopTenEntry, top_ten_places> board);
// The same of the file in the folder, for showing.
void read_top_ten(std::span<TopTenEntry, top_ten_places> board);
// The file's text: each place's name, score and level, every line ended by CR LF.
std::string top_ten_text(std::span<const TopTenEntry, top_ten_places> board);

// The board as the file now holds it, changed and written back whole as one locked
// read-modify-write (rewrite_data_file). Nothing when done, else the reason in a few words.
using TopTenChange = std::function<void(std::array<TopTenEntry, top_ten_places>& board)>;
std::optional<std::string> change_top_ten(const TopTenChange& change);
