// A change of the data files that failed, told where the player is looking.
#pragma once

#include <string_view>

// "WHAT: REASON" in red from row, column, broken at blanks to stay within `width` columns, and
// "Press any key." under it in yellow; then waits for that key, which answers nothing after.
// Gives the row of "Press any key.".
int show_write_failure(int row, int column, int width, std::string_view what,
                       std::string_view reason);
