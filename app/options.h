// The command line of the game and of the tests' programs that share its launcher.
#pragma once

#include "platform/sdl/window_backend.h"

#include <optional>
#include <string>

// The window's settings that last: the command line gives some, the settings file others, and
// what neither gives keeps its default.
struct WindowSettings {
    std::optional<bool> fullscreen;
    std::optional<int> scale; // 1 to largest_window_scale
    std::optional<bool> smooth;
    std::optional<int> volume; // 0 to loudest_volume
    std::optional<bool> mute;
    std::optional<bool> pause_when_inactive;
};

struct LaunchOptions {
    bool headless = false;
    std::string script;   // headless
    std::string out;      // headless, or a replay's outputs
    bool fb_only = false; // their shots without the PNG
    std::string data_dir; // empty: the current folder
    WindowSettings window;
    RendererChoice renderer = RendererChoice::automatic;
    std::string record;
    std::string replay;
};

// Reads the options. --help and --version print and exit with status 0; anything wrong is said
// on standard error and exits with status 2. With a data folder, the paths given are made
// absolute, since the game then runs in that folder.
LaunchOptions read_options(int argc, char** argv);
