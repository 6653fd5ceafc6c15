// The game's one way to make a sound: nothing is played unless sound_on is 1.
#pragma once

#include "game/tunes.h"

#include <string_view>

void play_tune(std::string_view music);
void play_tone(Tone sound);
