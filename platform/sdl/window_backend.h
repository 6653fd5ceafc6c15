// The window backend: the frame buffer shown through the palette in an SDL window, keys from
// the keyboard, emulated time paced against the wall clock.
//
// To start it, attach it (attach_backend) and call its service() once, or ask for the first
// service with service_at(emulated_ns()). Every service then asks for the next, a short step of
// emulated time later; between them the game runs at full speed, and a service sleeps while
// emulated time is ahead of the wall clock, showing frames and reading keys all the while.
#pragma once

#include "platform/backend.h"

#include <memory>

// Opens the window. When no window can be opened, says why on standard error and gives null.
std::unique_ptr<Backend> open_window_backend();
