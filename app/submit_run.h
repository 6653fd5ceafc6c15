// tundo --submit: a recording sent to a hall of fame, which replays it itself and lists what
// its replay scores (docs/hall.md). Nothing is sent anywhere but by this, and only to the hall
// named.
#pragma once

#include <string>

// Posts the recording at `path` whole to HALL_URL/api/runs and prints the run's address on
// standard output. Gives the program's exit status: 0 when the hall took the run (or had it
// already), 1 when it refused it, could not be reached or the file could not be read, 2 for a
// URL that is none.
int submit_run(const std::string& path, const std::string& hall_url);
