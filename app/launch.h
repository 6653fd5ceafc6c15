#pragma once

#include "app/options.h"
#include "platform/headless/script_player.h"

// Reads the command line, chooses the backend and runs the program on it. The game's
// executable passes run_program; the tests' demo passes a small program of their own.
int launch(int argc, char** argv, void (*program)());

// What makes the PNG of a run's shots: none with --fb-only.
PictureEncoder shot_picture(const LaunchOptions& options);
