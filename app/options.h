// The command line of the game and of the tests' programs that share its launcher.
#pragma once

#include "platform/sdl/window_backend.h"

#include <string>

struct LaunchOptions {
    bool headless = false;
    std::string script;   // headless
    std::string out;      // headless, or a replay's outputs
    bool fb_only = false; // their shots without the PNG
    bool fullscreen = false;
    int scale = 0; // 0: the largest that fits
    bool smooth = false;
    RendererChoice renderer = RendererChoice::automatic;
    int volume = 50;
    std::string record;
    std::string replay;
};

// Reads the options. --help and --version print and exit with status 0; anything wrong is said
// on standard error and exits with status 2.
LaunchOptions read_options(int argc, char** argv);
