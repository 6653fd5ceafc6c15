// Texts side by side on a row of the screen, kept inside its right edge.
#pragma once

#include <vector>

struct RowText {
    int column; // where it stands when there is room
    int width;
};

// The columns the texts start at, given from left to right: each keeps its own column unless it
// would run past `last_column` or into the text after it, and then moves left just as far as it
// needs. So a long number at the end of a row moves left, and pushes the texts before it only as
// far as they would otherwise touch it.
std::vector<int> fit_row(const std::vector<RowText>& texts, int last_column);
