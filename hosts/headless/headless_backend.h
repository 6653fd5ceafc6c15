// The headless backend: no window, no audio device. Keys come from a script at emulated
// times; frames, the text grid and the state go to files; emulated time never waits.
#pragma once

#include "hosts/key_recorder.h"
#include "hosts/scripts/script_player.h"
#include "machine/backend.h"

#include <functional>
#include <memory>
#include <string>

struct HeadlessOptions {
    std::string script_path; // "-" for standard input
    std::string out_dir;
    // The game's own state as JSON object members, for the state command.
    std::function<std::string()> game_state_json;
    PictureEncoder picture = nullptr; // a shot's NAME.png; none: NAME.fb alone
};

// Opens and checks the script and the output folder and sets the start time of day. On a bad
// script says so with its line number and exits with status 2; on a missing folder or an
// unreadable script says so and gives null.
// `script` is the script already opened (none: it is opened here); `recorder` records the run
// and is finished as the program ends.
std::unique_ptr<Backend> open_headless_backend(HeadlessOptions options,
                                               std::unique_ptr<ScriptSource> script = nullptr,
                                               std::unique_ptr<KeyRecorder> recorder = nullptr);
