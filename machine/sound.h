// Square-wave tones and music strings, queued and sounded beside the game.
#pragma once

#include <string_view>

// A tone of that many hertz lasting ticks PC clock ticks (22 units a tick). In background mode
// it returns at once, waiting only while the queue is full; in foreground mode it first waits
// until the queue is empty.
void tone(int frequency, double ticks);
// Reads the music string and queues its notes. In background mode it returns once the last note
// is queued, waiting only while the queue is full; in foreground mode when all has sounded.
// The music settings (tempo, length, octave, articulation, mode) carry on to the next string.
void play_music(std::string_view music);
