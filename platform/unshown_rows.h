// What a backend that shows the screen (the window, the web page) has still to show, and the
// screen's colour numbers turned into its pixels.
#pragma once

#include "platform/screen.h"
#include "platform/screen_state.h"

#include <array>
#include <cstddef>
#include <cstdint>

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
    // They have been shown, in these colours.
    void shown(const Colours& colours);

  private:
    RowSpan rows_{0, screen_height - 1};
    Colours colours_{};
};
