// Whether a window manager looks after the window: SDL's whole screen is a request to one.
#pragma once

#include <SDL.h>

// False only on an X server that no window manager says it runs on (a kiosk's, say, where
// EWMH's _NET_SUPPORTING_WM_CHECK is not set on the root window); asked through the libX11 that
// SDL has loaded, so that the game needs no X library of its own.
bool window_manager_runs(SDL_Window* window);
