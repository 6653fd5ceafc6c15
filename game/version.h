#pragma once

// The version of the game itself, as its title screen shows it.
inline constexpr const char* game_version = "4.3";
