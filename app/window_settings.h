#pragma once

#include <optional>

// The window's settings that last: the command line gives some, the settings file others, and
// what neither gives keeps its default. A member is empty where its source leaves it out.
struct WindowSettings {
    std::optional<bool> fullscreen;
    std::optional<int> scale; // 1 to largest_window_scale
    std::optional<bool> smooth;
    std::optional<int> volume; // 0 to loudest_volume
    std::optional<bool> mute;
    std::optional<bool> pause_when_inactive;

    bool operator==(const WindowSettings&) const = default;
};
