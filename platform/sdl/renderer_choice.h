// Which of SDL's renderers draws the window. A GPU's is best; but where the only accelerated one
// is OpenGL rasterised on the processor (Mesa's llvmpipe, with a thread per core), SDL's own
// software renderer draws the same picture for a fraction of the processor time and memory.
#pragma once

#include "platform/sdl/window_backend.h"

#include <SDL.h>
#include <string_view>

// True when an OpenGL renderer string names a rasteriser that runs on the processor.
bool software_rasteriser(std::string_view gl_renderer);

// Software or accelerated: the choice itself, or for automatic what a child process found when
// it made the accelerated renderer and read its OpenGL renderer string. Asked before SDL starts
// here, so that a driver that rasterises on the processor never loads into the game's process,
// which would keep its libraries (some 70 MB) and its threads to the end.
RendererChoice settled_renderer(RendererChoice choice);

// The window's renderer of the kind settled on or, when `or_other`, the other kind where that one
// cannot be had. Null, with SDL's error set, when none can.
SDL_Renderer* create_renderer(SDL_Window* window, RendererChoice kind, bool or_other);
