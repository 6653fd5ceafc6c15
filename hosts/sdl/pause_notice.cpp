/*
 * Draws the notice's text once into a texture one character cell high, which the caller then owns
 * and passes back for drawing. Textures belong to their renderer, so both functions must be given
 * the same one.
 */
#include "hosts/sdl/pause_notice.h"

#include "machine/font.h"
#include "machine/screen.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// The font has no dash longer than the hyphen.
constexpr std::string_view notice_text = "Paused - click or press a key";
constexpr int magnification = 2;
constexpr int notice_width = int(notice_text.size()) * cell_width;
// How much of the picture is covered by black: it stays in sight, well behind the notice.
constexpr Uint8 dimming = 160;

} // namespace

SDL_Texture* make_pause_notice(SDL_Renderer* renderer, SDL_ScaleMode scale_mode) {
    // All zero, so wholly transparent; only the glyphs' set bits become opaque white.
    std::vector<std::uint32_t> texels(std::size_t(notice_width) * cell_height);
    for (std::size_t n = 0; n < notice_text.size(); ++n) {
        // The leftmost pixel is a row's highest bit: x = 0 tests 0x80, x = 1 tests 0x40.
        const Glyph& rows = glyph(static_cast<unsigned char>(notice_text[n]));
        for (int y = 0; y < cell_height; ++y)
            for (int x = 0; x < cell_width; ++x)
                if (rows[std::size_t(y)] & (0x80 >> x))
                    texels[std::size_t(y) * notice_width + n * cell_width + std::size_t(x)] =
                        0xffffffffu;
    }
    SDL_Texture* notice = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STATIC, notice_width, cell_height);
    if (!notice) return nullptr;
    // The pitch is in bytes, four to a texel.
    if (SDL_UpdateTexture(notice, nullptr, texels.data(), notice_width * 4) != 0 ||
        SDL_SetTextureBlendMode(notice, SDL_BLENDMODE_BLEND) != 0 ||
        SDL_SetTextureScaleMode(notice, scale_mode) != 0) {
        SDL_DestroyTexture(notice);
        return nullptr;
    }
    return notice;
}

void draw_pause_notice(SDL_Renderer* renderer, SDL_Texture* notice) {
    // Without blending the fill would be solid black. At 160 of 255, a white pixel keeps 95.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, dimming);
    SDL_RenderFillRect(renderer, nullptr);
    // The renderer is left on opaque black without blending, whatever it had before.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    const int width = notice_width * magnification;
    const int height = cell_height * magnification;
    const SDL_Rect place{(screen_width - width) / 2, (screen_height - height) / 2, width, height};
    SDL_RenderCopy(renderer, notice, nullptr, &place);
}
