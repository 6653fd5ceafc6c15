// What the screen tests share: a fresh screen for each test and ways to look at the frame.
#pragma once

#include "machine/screen.h"
#include "machine/screen_state.h"

#include <gtest/gtest.h>
#include <vector>

class FreshScreen : public testing::Test {
  protected:
    void SetUp() override { set_screen_mode(); }
};

inline std::vector<std::uint8_t> frame_copy() {
    return {frame_pixels(), frame_pixels() + screen_width * screen_height};
}

inline int pixel_at(int x, int y) {
    return frame_pixels()[y * screen_width + x];
}

// The pixels where the frame does not agree with the wanted colour numbers, as "(x,y)=c"
// for the first few of them, so a failure shows where the picture goes wrong.
template <typename Wanted>
std::string mismatches(Wanted wanted) {
    std::string found;
    int count = 0;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (pixel_at(x, y) != wanted(x, y) && ++count <= 8)
                found += "(" + std::to_string(x) + "," + std::to_string(y) +
                         ")=" + std::to_string(pixel_at(x, y)) + " ";
    if (count > 8) found += "and " + std::to_string(count - 8) + " more";
    return found;
}
