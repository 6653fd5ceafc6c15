// Driving the menus' prompts: keys pressed one after another, and a deadline long after the
// last of them, so that a prompt that missed a key fails the test instead of waiting for ever.
#pragma once

#include "play_screen.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The keys in order, half a second apart from the first second on.
inline std::vector<Press> keys_in_turn(const std::vector<std::string>& keys) {
    std::vector<Press> presses;
    std::int64_t at = 1 * seconds;
    for (const std::string& key : keys) {
        presses.push_back({at, key});
        at += 500 * ms;
    }
    return presses;
}

struct StillWaiting {};

inline std::vector<Press> with_deadline(std::vector<Press> presses) {
    const std::int64_t last = presses.empty() ? 0 : presses.back().after_ns;
    presses.push_back({last + 60 * seconds, {}, [] { throw StillWaiting{}; }});
    return presses;
}

template <typename Routine>
void run_to_its_end(Routine routine) {
    try {
        routine();
    } catch (const StillWaiting&) {
        ADD_FAILURE() << "still waiting for a key a minute after the last one";
    }
}

// Runs the routine with the presses; the screen as it stood at each of them, before the key.
template <typename Routine>
std::vector<ScreenShot> run_with_keys(Routine routine, std::vector<Press> presses) {
    KeysWithShots keys(with_deadline(std::move(presses)));
    run_to_its_end(routine);
    return keys.shots;
}
