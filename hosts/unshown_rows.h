// What a backend that shows the screen (the window, the web page) has still to show, and the
// screen's colour numbers turned into its pixels.
#pragma once

#include "machine/screen.h"
#include "machine/screen_state.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The 16 colours as 32-bit opaque pixels, in the layout the backend's pixels have.
using Colours = std::array<std::uint32_t, 16>;

// The current palette with each 8-bit channel at the bit it is shifted to, alpha at the top.
Colours palette_pixels(int red_shift, int green_shift, int blue_shift);

// The rows given of the frame buffer through the colours, the first at `to` and each of the
// next `pitch` bytes after the one before.
void convert_rows(RowSpan rows, const Colours& colours, void* to, std::ptrdiff_t pitch);

// The rows drawn on since they were last shown (all of them to begin with), and the colours
// they were shown in: an unchanged screen is not drawn again, and a new palette, which recolours
// every pixel, has every row drawn.
class UnshownRows {
  public:
    // Gathers the rows drawn since the last look; true when some are still to be shown in
    // these colours.
    bool gather(const Colours& colours);
    RowSpan rows() const { return rows_; }
    // True when the colours differ from those last shown in: every row is to be shown anew.
    bool recoloured(const Colours& colours) const { return colours != colours_; }
    // They have been shown, in these colours.
    void shown(const Colours& colours);

  private:
    RowSpan rows_{0, screen_height - 1};
    Colours colours_{};
};

// Neighbouring rows that changed, and the columns from the first to the last that changed in
// any of them.
struct ChangedRun {
    RowSpan rows;
    int first_column;
    int last_column;
};

// The screen's colour numbers as a backend last showed them, so that of the rows drawn on it
// shows again only what changed: the game draws over much that stays the same, and moving, the
// snake changes a few pixels of a few rows.
class ShownFrame {
  public:
    // The runs of rows among `rows` whose colour numbers differ from those shown, first to last;
    // with `all`, every row of `rows`, whole, in one run. They are then taken as shown.
    const std::vector<ChangedRun>& changed_runs(RowSpan rows, bool all);

  private:
    std::vector<std::uint8_t> shown_ = std::vector<std::uint8_t>(screen_width * screen_height);
    std::vector<ChangedRun> runs_;
};

// The rows of the runs, for a backend that shows whole rows.
std::vector<RowSpan> rows_of(const std::vector<ChangedRun>& runs);
