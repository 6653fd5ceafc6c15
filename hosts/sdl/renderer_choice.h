// Which of SDL's renderers draws the window. A GPU's is best; but where the only accelerated one
// is OpenGL rasterised on the processor (Mesa's llvmpipe, with a thread per core), SDL's own
// software renderer draws the same picture for a fraction of the processor time and memory.
#pragma once

#include "hosts/sdl/window_backend.h"

#include <SDL.h>
#include <string>
#include <string_view>
#include <sys/types.h>

// True when an OpenGL renderer string names a rasteriser that runs on the processor.
bool software_rasteriser(std::string_view gl_renderer);

// Software or accelerated: the choice itself, or for automatic what a child process found when
// it made the accelerated renderer and read its OpenGL renderer string, or what such a probe
// found before, kept in the file `memory` (hosts/sdl/probe_memory; empty for none). Asked
// before SDL starts here, so that a driver that rasterises on the processor never loads into the
// game's process, which would keep its libraries (some 70 MB) and its threads to the end.
//
// The probe's child is kept until the game has connected to the display (display_taken): the
// last client to leave an X server with no other (a kiosk's) makes it reset, and a connection
// made while it resets fails.
class SettledRenderer {
  public:
    SettledRenderer(RendererChoice choice, const std::string& memory);
    ~SettledRenderer() { display_taken(); }
    SettledRenderer(const SettledRenderer&) = delete;
    SettledRenderer& operator=(const SettledRenderer&) = delete;

    RendererChoice kind() const { return kind_; }
    void display_taken();

  private:
    RendererChoice kind_;
    pid_t probe_ = -1;
    int hold_ = -1; // the probe waits until this end is closed
};

// The window's renderer of the kind settled on or, when `or_other`, the other kind where that one
// cannot be had. Null, with SDL's error set, when none can.
SDL_Renderer* create_renderer(SDL_Window* window, RendererChoice kind, bool or_other);
