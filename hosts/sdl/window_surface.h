// The window's own surface, drawn by the backend where SDL's software renderer would draw it:
// the screen at the largest whole-number scale that fits, centred on black, as the renderer's
// logical size and whole-number scale place it, pixel for pixel. Only what changed, in runs of
// rows, is scaled into it and sent to the display, where the renderer scaled and sent the whole
// window each frame.
#pragma once

#include "hosts/unshown_rows.h"
#include "machine/screen_state.h"

#include <SDL.h>
#include <vector>

// Where the screen lies on a surface: each of its pixels a square `scale` pixels wide, the top
// left one at (left, top).
struct SurfaceLayout {
    int scale;
    int left;
    int top;
};

SurfaceLayout layout_on(const SDL_Surface& surface);

// The palette's colours as the surface's pixels (four bytes each).
Colours surface_colours(const SDL_PixelFormat& format);

// Scales what changed of the frame buffer, run by run, into the surface; gives the rectangles of
// the surface they cover, for SDL_UpdateWindowSurfaceRects.
std::vector<SDL_Rect> draw_runs(SDL_Surface& surface, const SurfaceLayout& layout,
                                const std::vector<ChangedRun>& runs, const Colours& colours);
