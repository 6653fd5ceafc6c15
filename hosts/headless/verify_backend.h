// The check of a recording whole (tundo --verify): replays it headless, as fast as the machine
// goes, and tells on standard output, as one JSON object, whether the replay kept in step with
// the recording and what the game it played came to. The program ends with status 0 when it
// kept in step and its result is the recording's, 1 when not, 2 for a file that is no
// recording.
#pragma once

#include "hosts/scripts/script_player.h"
#include "machine/backend.h"

#include <memory>

// Prints a file's error as the check's one JSON object and ends the program with status 2.
[[noreturn]] void refuse_recording(const ScriptError& error);

// The backend that replays `script`, opened with its header (a recording), and reports.
std::unique_ptr<Backend> open_verify_backend(std::unique_ptr<ScriptSource> script);
