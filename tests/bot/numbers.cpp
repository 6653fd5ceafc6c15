/*
 * Joins neighbouring digit cells of one colour into runs, row by row, and keeps the longest run of
 * each colour as its number. The text grid says which digit a cell holds, the frame which colour
 * it has.
 */
#include "numbers.h"

#include <string>

namespace {

constexpr int cell_width = 8, cell_height = 16;

// The colour of a cell's drawn pixels (a readable cell has only one), 0 for a blank one.
int cell_colour(const Frame& frame, int row, int column) {
    for (int y = 0; y < cell_height; ++y)
        for (int x = 0; x < cell_width; ++x) {
            // Cells count from 1 and pixels from 0: row 2, column 3 starts at pixel (16, 16).
            const int c = frame.at((column - 1) * cell_width + x, (row - 1) * cell_height + y);
            if (c) return c;
        }
    return 0;
}

} // namespace

std::map<int, long> read_numbers(const TextGrid& grid, const Frame& frame) {
    std::map<int, std::string> digits;
    for (int row = 1; row <= 25; ++row) {
        std::string run;
        int run_colour = 0;
        auto close_run = [&] {
            if (!run.empty() && run.size() > digits[run_colour].size()) digits[run_colour] = run;
            run.clear();
        };
        for (int column = 1; column <= 80; ++column) {
            const char c = grid.at(row, column);
            const int colour = c >= '0' && c <= '9' ? cell_colour(frame, row, column) : 0;
            // run_colour is still that of the cell before, so the finished run is filed under its
            // own colour.
            if (colour == 0 || colour != run_colour) close_run();
            if (colour) run += c;
            run_colour = colour;
        }
        close_run();
    }
    std::map<int, long> numbers;
    for (const auto& [colour, text] : digits)
        if (colour && !text.empty()) numbers[colour] = std::stol(text);
    return numbers;
}
