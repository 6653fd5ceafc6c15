// The music-string language of the PC speaker: octaves, lengths, articulations, modes, notes
// with sharps, flats, lengths and dots, tempo, pauses, notes by number, octave steps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class Articulation { legato, normal, staccato };

// What carries on from one music string to the next for the whole run.
struct MusicSettings {
    int tempo = 120;
    int length = 4;
    int octave = 4;
    Articulation articulation = Articulation::normal;
    bool background = false;
};

// One queue entry of a string: the sounded part of a note, the rest after it, or a pause.
struct MusicStep {
    int frequency; // 0 for silence
    int units;
};

struct ParsedMusic {
    std::vector<MusicStep> steps; // the mode at the end is in the settings
    int notes = 0;                // notes and pauses, as a tune's length is counted
    std::string error;            // empty when the whole string is valid
    std::size_t error_at = 0;
};

// Reads the string from the settings given and leaves them as the string does. At a fault (a
// command outside the language, a number out of range, a forbidden sharp or flat) it stops and
// says what and where; the steps read before it stand.
ParsedMusic parse_music(std::string_view music, MusicSettings& settings);

// The frequency of a note, 0..11 from C, in an octave 0..6.
int note_frequency(int octave, int semitone);
