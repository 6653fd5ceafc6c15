#pragma once

#include <optional>
#include <string>
#include <string_view>

// A typed line read as one item: blanks, tabs and line feeds in front are skipped; a leading
// double quote takes the text up to the next one (or the end), commas included; otherwise the
// text up to a comma or the end, trailing blanks removed. Only blanks may follow the item:
// anything else (a comma, text behind the closing quote) refuses the line.
std::optional<std::string> read_item(std::string_view line);
