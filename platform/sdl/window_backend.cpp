/*
 * Opens no window: the caller gets null and must check it.
 */
#include "platform/sdl/window_backend.h"
std::unique_ptr<Backend> open_window_backend() { return nullptr; }
