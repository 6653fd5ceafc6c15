// What a paused window shows over the game's picture: the picture dimmed, and centred on it
// "Paused - click or press a key" in the game's own font, twice its size. It is drawn by the
// renderer alone; the game's frame buffer never holds it.
#pragma once

#include <SDL.h>

// The notice's glyphs, white on nothing, scaled as the picture is. Null, with SDL's error set,
// when it cannot be made.
SDL_Texture* make_pause_notice(SDL_Renderer* renderer, SDL_ScaleMode scale_mode);
// Over what the renderer has drawn of the screen (its logical size is the screen's).
void draw_pause_notice(SDL_Renderer* renderer, SDL_Texture* notice);
