// Reading back what a routine printed: a row of the text grid, and the colour of one cell.
#pragma once

#include "hosts/scripts/text_grid.h"
#include "machine/screen.h"
#include "machine/screen_state.h"

#include <sstream>
#include <string>

// Text row 1 to 30 as read_text_grid shows it.
inline std::string text_row(int row) {
    std::istringstream lines(read_text_grid());
    std::string line;
    for (int r = 1; r <= row; ++r) std::getline(lines, line);
    return line;
}

// The one colour that the glyph in a text cell is drawn in: 0 for a blank cell, -1 for several.
inline int cell_colour(int row, int column) {
    int colour = 0;
    for (int y = (row - 1) * cell_height; y < row * cell_height; ++y)
        for (int x = (column - 1) * cell_width; x < column * cell_width; ++x) {
            const int pixel = frame_pixels()[y * screen_width + x];
            if (pixel == 0) continue;
            if (colour != 0 && pixel != colour) return -1;
            colour = pixel;
        }
    return colour;
}
