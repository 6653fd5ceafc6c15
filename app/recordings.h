// What the program's recordings carry and where a replay of one plays: the header that names
// this program, the data files as they are, the game's readings for the checkpoints, a fresh
// folder made of a recording's own files, and the last game kept in the data folder.
#pragma once

#include "hosts/key_recorder.h"
#include "hosts/scripts/script_source.h"

#include <functional>
#include <string>

// The name of the recording of the last game played, kept in the data folder.
std::string last_game_file();

// Hands the machine the game's readings: the state, a checkpoint's fields, the results.
void read_game_for_recordings();

// The start of a recording made now in the current folder: false with the reason when a data
// file cannot be read or is too large to carry.
bool start_of_recording(std::int64_t start_of_day_ns, RecordingStart& start, std::string& reason);

// How a replay takes a recording: refused when made by another version of the game or this
// program, or with an option it does not know; its files laid in a fresh folder of its own,
// made and entered (after `before_entering`) as the first of them is read, and removed as the
// program ends.
RecordingFiles replay_files(std::function<void()> before_entering = {});
// Whether a replay has entered a fresh folder of its recording's files.
bool in_fresh_folder();

// Keeps `recording` as the last game, written whole over the one before; says on standard error
// when it cannot.
void keep_last_game(const std::string& folder, const std::string& recording);
