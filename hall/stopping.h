// The hall's one flag of shutting down: set once by the signal that stops it, read by every
// worker and every replay in progress.
#pragma once

#include <atomic>

inline std::atomic<bool> hall_stopping{false};

inline bool hall_keeps_going() {
    return !hall_stopping.load();
}
