// The seam between the machine and a backend (a window, or a headless run). Everything
// the game sees lives above it; a backend only moves pixels, key presses, samples and time.
#pragma once

#include <cstdint>

// One entry of the sound queue, as it is to sound in emulated time: a note, a rest or pause
// (frequency 0) or a tone, `units` long in units of 1/22 of a PC clock tick.
struct SoundEntry {
    std::int64_t start_ns;
    std::int64_t end_ns;
    int frequency;
    int units;
};

class Backend {
  public:
    virtual ~Backend() = default;
    // An entry has been queued; it starts to sound at its start time.
    virtual void sound_queued(const SoundEntry&) {}
    // Emulated time has reached the due time the backend last asked for.
    virtual void service() = 0;
    // The game waits in a loop that changes nothing before emulated time until_ns, unless a
    // service brings it something: the backend may sleep meanwhile, and ask for a service
    // earlier when something comes (a key). Gives how far the wait may skip: until_ns, or less.
    virtual std::int64_t idle(std::int64_t until_ns) { return until_ns; }
    // The program is ending with this exit status; release what the backend holds.
    virtual void finish(int status) = 0;
};

void attach_backend(Backend* backend);
// Asks for the next service once emulated time reaches at_ns.
void service_at(std::int64_t at_ns);
// Hands a newly queued sound entry to the backend.
void announce_sound(const SoundEntry& entry);
// Ends the program at once: the backend finishes, then the process exits with the status.
[[noreturn]] void end_program(int status);
