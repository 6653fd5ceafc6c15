/*
 * Both calls read state.sound_on afresh, so a switch takes effect from the next sound.
 */
#include "game/sound_switch.h"

#include "game/state.h"
#include "machine/sound.h"

void play_tune(std::string_view music) {
    if (state.sound_on == 1) play_music(music);
}

void play_tone(Tone sound) {
    if (state.sound_on == 1) tone(sound.frequency, sound.ticks);
}
