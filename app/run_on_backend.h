// The last step of every start, the window's, the headless run's and the web page's.
#pragma once

#include "machine/backend.h"

#include <memory>

// Attaches the backend, lets it act once and runs the program on it to its end.
[[noreturn]] void run_on_backend(std::unique_ptr<Backend> backend, void (*program)());
