// The settings file, tundo.conf: what the window keeps from one run to the next, in a short text
// the player may edit by hand. The command line overrides it.
#pragma once

#include "app/window_settings.h"

#include <SDL.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The turns of the snake, the order of SettingsFile::turn_keys.
enum Turn { turn_up, turn_down, turn_left, turn_right };

// What the file sets; a member is empty when the file leaves it out.
struct SettingsFile : WindowSettings {
    // A key that steers the snake as the arrow of each Turn does, never one the game or the
    // window reads for something else.
    std::array<std::optional<SDL_Keycode>, 4> turn_keys;

    bool operator==(const SettingsFile&) const = default;
};

// The settings of the file at `path`; nothing when there is none, and the file is not made. A
// file that cannot be read, and each line that is refused, get a line on standard error naming
// the file (and the line) and why; the other lines still apply.
SettingsFile read_settings_file(const std::string& path);

// Writes each change, a key and its value as the file spells them ({"scale", "3"}), into the
// file at `path`: over the key's line, else over the key's line commented out, else at the end;
// every other line stays as it was. A missing file is first made with the defaults, commented
// out, and its missing folders for the user alone. The file is replaced whole or not at all. On
// failure, and for a change the file would refuse, gives false and the reason in a few words;
// the file then stays as it was.
bool remember_settings(const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& changes,
                       std::string& reason);
