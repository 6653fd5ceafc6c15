// The window's module (hosts/modules.h), tundo-window.so: the window's backend with SDL, and
// the window's settings; opened only when the game shows a window.
#pragma once

#include "app/options.h"
#include "hosts/key_recorder.h"
#include "hosts/scripts/script_player.h"
#include "machine/backend.h"

#include <memory>

// Opens the window the options ask for, under the settings file, playing back `script` where
// there is one and recording to `recorder` where there is one. When it cannot, says why on
// standard error and gives null.
using OpenWindow = Backend*(const LaunchOptions& options, std::unique_ptr<ScriptSource> script,
                            std::unique_ptr<KeyRecorder> recorder);

inline constexpr const char* window_module = "tundo-window.so";
inline constexpr const char* window_entry = "tundo_open_window";

// What makes the PNG of a run's shots, headless or in a replay: none with --fb-only.
PictureEncoder shot_picture(const LaunchOptions& options);
