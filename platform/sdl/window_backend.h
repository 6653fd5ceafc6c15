// The window backend: the frame buffer shown through the palette in an SDL window, keys from
// the keyboard, emulated time paced against the wall clock.
#pragma once

#include "platform/backend.h"

#include <memory>

// Opens the window. When no window can be opened, says why on standard error and gives null.
std::unique_ptr<Backend> open_window_backend();
