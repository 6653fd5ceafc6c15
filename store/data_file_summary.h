// What a file offered as one of the game's data files holds, in words, read as the game reads
// that file: for the player to judge before it replaces the game's own.
#pragma once

#include <istream>
#include <string>

// "3 of 10 places taken, the best 12500 by Ann", "no place taken", or "this is not a TUNDO
// scoreboard" when it is damaged and no name of it can be read; "; some of it cannot be read"
// follows where a rewrite would lose something of it.
std::string top_ten_summary(std::istream& in);
// "2 saved games, the first “Into the dark”", "no saved game", or "this is not a TUNDO saved
// games file" when no record of it can be read; the same note follows as for the scoreboard.
std::string saved_games_summary(std::istream& in);
