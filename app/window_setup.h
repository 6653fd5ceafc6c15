// The window's options: the command line first, then the settings file, then the defaults; and
// what the player changes in the window written back to the file.
#pragma once

#include "app/options.h"
#include "hosts/sdl/window_backend.h"

// Reads the settings file (settings_file_path), saying what is wrong in it on standard error.
WindowOptions window_options(const LaunchOptions& options);
