// The seam between the shared platform and a backend (a window, or a headless run). Everything
// the game sees lives above it; a backend only moves pixels, key presses, samples and time.
#pragma once

#include <cstdint>

class Backend {
  public:
    virtual ~Backend() = default;
    // Emulated time has reached the due time the backend last asked for.
    virtual void service() = 0;
    // The program is ending with this exit status; release what the backend holds.
    virtual void finish(int status) = 0;
};

void attach_backend(Backend* backend);
// Asks for the next service once emulated time reaches at_ns.
void service_at(std::int64_t at_ns);
// Ends the program at once: the backend finishes, then the process exits with the status.
[[noreturn]] void end_program(int status);
