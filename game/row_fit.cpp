/*
 * Works from the last text back, since each text's limit is the column before its right
 * neighbour's start.
 */
#include "game/row_fit.h"

#include <algorithm>

std::vector<int> fit_row(const std::vector<RowText>& texts, int last_column) {
    std::vector<int> columns(texts.size());
    int limit = last_column;
    for (std::size_t n = texts.size(); n-- > 0;) {
        // With last_column 80, texts at 70 and 76 of widths 5 and 8 start at 68 and 73.
        columns[n] = std::min(texts[n].column, limit - texts[n].width + 1);
        limit = columns[n] - 1;
    }
    return columns;
}
