/*
 * Draws changed parts of the game's frame buffer straight into an SDL surface, enlarged by a whole
 * number and centred. The layout comes from the surface's size and the colour table from its pixel
 * format and the current palette, so each must be worked out anew when its source changes. Drawing
 * takes both and returns the rectangles it covered, in surface pixels; the black round the picture
 * is not drawn here.
 */
#include "hosts/sdl/window_surface.h"

#include "machine/screen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

SurfaceLayout layout_on(const SDL_Surface& surface) {
    // The tighter direction decides. For a 640 x 480 screen, 1001 x 777 gives scale 1, left 180
    // and top 148.
    const int scale = std::max(std::min(surface.w / screen_width, surface.h / screen_height), 1);
    return {scale, (surface.w - screen_width * scale) / 2, (surface.h - screen_height * scale) / 2};
}

Colours surface_colours(const SDL_PixelFormat& format) {
    Colours colours;
    const auto& palette = current_palette();
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = SDL_MapRGBA(&format, channel8(palette[i].red), channel8(palette[i].green),
                                 channel8(palette[i].blue), SDL_ALPHA_OPAQUE);
    return colours;
}

std::vector<SDL_Rect> draw_runs(SDL_Surface& surface, const SurfaceLayout& layout,
                                const std::vector<ChangedRun>& runs, const Colours& colours) {
    const int scale = layout.scale;
    std::vector<SDL_Rect> rects;
    for (const ChangedRun& run : runs) {
        const int columns = run.last_column - run.first_column + 1;
        // Four bytes a pixel: the surface must have a 32-bit format.
        const std::size_t line_bytes = std::size_t(columns * scale) * 4;
        const std::uint8_t* from =
            frame_pixels() + std::ptrdiff_t{run.rows.first} * screen_width + run.first_column;
        auto* to = static_cast<std::uint8_t*>(surface.pixels) +
                   std::ptrdiff_t{layout.top + run.rows.first * scale} * surface.pitch +
                   std::ptrdiff_t{layout.left + run.first_column * scale} * 4;
        for (int y = run.rows.first; y <= run.rows.last; ++y, from += screen_width) {
            auto* line = reinterpret_cast<std::uint32_t*>(to);
            for (int x = 0; x < columns; ++x)
                std::fill_n(line + std::ptrdiff_t{x} * scale, scale, colours[from[x]]);
            // `line` stays on the row's first line, the source of the copies, while `to` moves on
            // by `scale` lines in all.
            to += surface.pitch;
            // The row's other lines are the same pixels.
            for (int copy = 1; copy < scale; ++copy, to += surface.pitch)
                std::memcpy(to, line, line_bytes);
        }
        rects.push_back({layout.left + run.first_column * scale,
                         layout.top + run.rows.first * scale, columns * scale,
                         (run.rows.last - run.rows.first + 1) * scale});
    }
    return rects;
}
