// The player's volume, 0 to loudest_volume, and the square wave's peak it gives, the same in the
// window and in the web page.
#pragma once

inline constexpr int loudest_volume = 100;
inline constexpr int default_volume = 50;

// The square wave's peak as a fraction of full scale.
constexpr float volume_level(int volume) {
    constexpr float loudest_level = 0.5f;
    return loudest_level * float(volume) / float(loudest_volume);
}
