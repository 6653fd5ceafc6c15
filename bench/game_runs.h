// Measuring runs of the real game, headless or replayed in the window. Each script marks its
// measured stretch with state lines "mark0", "mark1", ... from its start to its end, one every
// `mark_every` seconds (the stretch is a whole number of them); a run gives the wall time, the
// emulated time and the CPU time at each mark.
#pragma once

#include "bench/child_run.h"

#include <cstdint>
#include <string>
#include <vector>

// The title screen's menu, waited at with no key pressed; the stretch starts after the warm-up.
std::string title_script(int seconds, int mark_every, int warmup_seconds = 3);
// Level 1 of a new game, an arrow pressed every tenth of a second so that the snake keeps
// moving wherever it can; the levels lost to the clock start again. The stretch starts after
// the warm-up, played the same way.
std::string level_play_script(int seconds, int mark_every, int warmup_seconds = 0);
// A recorded game (a headless script) with its outputs taken out, marked at its start and end.
std::string whole_recorded_game_script(const std::string& recording);
// A recorded game (a headless script) with its outputs taken out and its stretch from
// `warmup_seconds` on marked; a recording that ends sooner is waited out to the stretch's end.
std::string recorded_game_script(const std::string& recording, int warmup_seconds, int seconds,
                                 int mark_every);

struct Mark {
    std::int64_t wall_ns;
    std::int64_t emulated_ns;
    double cpu_seconds;
    long wakes;
    double server_cpu_seconds; // the X server's the window draws on, 0 without one
};

struct GameRun {
    ChildRun child;
    std::vector<Mark> marks; // empty unless the run ended well with every mark
};

// A game in the window: the tundo run, what its environment adds (NAME=VALUE: the display, the
// drivers) and the pid of the X server it draws on, or -1.
struct WindowRun {
    std::string tundo;
    std::vector<std::string> env;
    pid_t server = -1;
};

// Plays the script with `tundo --headless`, or in the window with `tundo --replay` when `window`
// is given, in a scratch folder that holds its settings, data and cache folders too. The window
// plays on when it is not the focused one, as a figure's window never is.
GameRun run_game(const std::string& script, const WindowRun* window);
