/*
 * Finds what a backend must show again and turns colour numbers into its pixels. UnshownRows
 * collects the rows drawn on, and ShownFrame narrows them to runs that differ from its copy of the
 * last picture. A backend gathers, takes the runs, converts and shows them, and then calls
 * shown().
 */
#include "hosts/unshown_rows.h"

#include "machine/screen.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr RowSpan every_row{0, screen_height - 1};
constexpr RowSpan no_row{0, -1};

// One span over both, with any gap between: 2 to 3 and 10 to 12 give 2 to 12. Empty spans are
// handled first, as the 0 in no_row would stretch the result to the top row.
RowSpan spanning(RowSpan a, RowSpan b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.first, b.first), std::max(a.last, b.last)};
}

} // namespace

Colours palette_pixels(int red_shift, int green_shift, int blue_shift) {
    Colours colours;
    const auto& palette = current_palette();
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = 0xff000000u | std::uint32_t{channel8(palette[i].red)} << red_shift |
                     std::uint32_t{channel8(palette[i].green)} << green_shift |
                     std::uint32_t{channel8(palette[i].blue)} << blue_shift;
    return colours;
}

// `pitch` counts bytes, not pixels. Colour numbers index the table unchecked and must be below 16.
void convert_rows(RowSpan rows, const Colours& colours, void* to, std::ptrdiff_t pitch) {
    const std::uint8_t* from = frame_pixels() + std::ptrdiff_t{rows.first} * screen_width;
    auto* row_at = static_cast<std::uint8_t*>(to);
    for (int y = rows.first; y <= rows.last; ++y, from += screen_width, row_at += pitch) {
        auto* row = reinterpret_cast<std::uint32_t*>(row_at);
        for (int x = 0; x < screen_width; ++x) row[x] = colours[from[x]];
    }
}

bool UnshownRows::gather(const Colours& colours) {
    // Adds to the rows still waiting, so gathering twice before shown() loses none.
    rows_ = spanning(rows_, take_changed_rows());
    if (colours != colours_) rows_ = every_row;
    return !rows_.empty();
}

void UnshownRows::shown(const Colours& colours) {
    rows_ = no_row;
    colours_ = colours;
}

// The result is a reference to a member, which the next call overwrites.
const std::vector<ChangedRun>& ShownFrame::changed_runs(RowSpan rows, bool all) {
    runs_.clear();
    for (int y = rows.first; y <= rows.last; ++y) {
        const std::uint8_t* now = frame_pixels() + std::ptrdiff_t{y} * screen_width;
        std::uint8_t* shown = shown_.data() + std::ptrdiff_t{y} * screen_width;
        int first = 0;
        int last = screen_width - 1;
        if (!all) {
            // Also keeps the two scans below inside the row, since they stop only at a difference.
            if (std::memcmp(now, shown, screen_width) == 0) continue;
            while (now[first] == shown[first]) ++first;
            while (now[last] == shown[last]) --last;
        }
        std::memcpy(shown + first, now + first, std::size_t(last - first + 1));
        if (!runs_.empty() && runs_.back().rows.last == y - 1) {
            ChangedRun& run = runs_.back();
            // Widens the run to hold both: columns 10 to 20 above 15 to 40 become 10 to 40.
            run = {{run.rows.first, y},
                   std::min(run.first_column, first),
                   std::max(run.last_column, last)};
        } else {
            runs_.push_back({{y, y}, first, last});
        }
    }
    return runs_;
}

std::vector<RowSpan> rows_of(const std::vector<ChangedRun>& runs) {
    std::vector<RowSpan> rows;
    for (const ChangedRun& run : runs) rows.push_back(run.rows);
    return rows;
}
