// The scoreboard as one call of the top-ten routines holds it: the ten places of "tundott.dat",
// best first, read anew each time.
#pragma once

#include "game/single.h"

#include <istream>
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

// The places of the file as far as they are valid; a missing, unreadable or damaged place and
// every place after it are empty (no name, score 0, level 0).
void read_top_ten(std::span<TopTenEntry, top_ten_places> board);
// The same from the file's text.
void read_top_ten(std::istream& in, std::span<TopTenEntry, top_ten_places> board);
// The file's text: each place's name, score and level, every line ended by CR LF.
std::string top_ten_text(std::span<const TopTenEntry, top_ten_places> board);

// Rewrites the file whole with the ten places. A board that cannot be written leaves the old
// file as it was and says why in one line on standard error.
void write_top_ten(std::span<const TopTenEntry, top_ten_places> board);
