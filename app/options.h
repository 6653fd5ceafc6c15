// The command line of the game and of the tests' programs that share its launcher.
#pragma once

#include "app/window_settings.h"
#include "hosts/sdl/window_choices.h"

#include <string>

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
    std::string verify;  // the recording --verify checks
    bool submit = false; // --submit: sends `submitted` to the hall at `hall`
    std::string submitted;
    std::string hall;
};

// Reads the options. --help and --version print and exit with status 0; anything wrong is said
// on standard error and exits with status 2. With a data folder, the paths given are made
// absolute, since the game then runs in that folder.
LaunchOptions read_options(int argc, char** argv);
// Makes the paths of the command line absolute, as the game is to run in another folder.
void make_paths_absolute(LaunchOptions& options);
