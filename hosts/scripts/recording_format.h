// The recording format: a script that begins with a header naming what made it and carrying
// the data files it started from, with checkpoints along the way and the result at its end.
// docs/recordings.md describes every line.
#pragma once

#include "hosts/scripts/script.h"
#include "machine/checkpoint.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one suffix of a recording's file name.
inline constexpr std::string_view recording_suffix = ".tundorec";
// The first line's word, and the format this version writes and reads.
inline constexpr std::string_view recording_magic = "tundo-recording";
inline constexpr int recording_format = 1;
// What the options line says when no option that changes play was given.
inline constexpr std::string_view no_play_options = "none";
// The longest line of a data file's block.
inline constexpr std::size_t block_line_length = 76;

struct RecordingHeader {
    int format = recording_format;
    std::string game;                 // the game's version
    std::string port;                 // the program's version
    std::vector<std::string> options; // the options that change play, or "none"
    std::string date;                 // YYYY-MM-DDTHH:MM:SSZ, when the recording began
};

// A data file as a recording carries it: its name and its bytes, or nothing where it did not
// exist.
struct RecordedFile {
    std::string name;
    std::optional<std::string> bytes;
};

// The header's lines and the files' blocks, each line with its line end.
std::string recording_header_text(const RecordingHeader& header,
                                  const std::vector<RecordedFile>& files);
std::string checkpoint_line(const Checkpoint& checkpoint);
// The checkpoint a checkpoint line of a recording stands for, as the game passed it: the line
// written again from it is the line.
Checkpoint checkpoint_of_line(const ScriptCommand& line);
std::string result_line(int player, const CheckpointFields& fields);

std::string base64_encode(std::string_view bytes);
// Decodes one line of a block onto `bytes`; false when it is no base64, or padded before the
// block's last line.
bool base64_decode_line(std::string_view line, std::string& bytes);

// What a play has shown of its last game, counted from its checkpoints: a recording's result
// lines and a check's result are both worked out by it.
struct GameTally {
    std::string from; // the game-start's note: new, saved or practice; empty before one
    int levels_won = 0;
    int challenges_won = 0;
    int bonus_stages = 0;
    int warp_zones = 0;
    std::optional<std::string> names[3]; // the name each player last entered on the top ten
    // Each player's result as the game gave it at the game over, once there was one: the menu
    // the game goes back to clears the scores.
    std::optional<std::vector<CheckpointFields>> final_results;

    void count(const Checkpoint& checkpoint);
    // Each player's result, as the game over left it or, in a game not over, as it is now,
    // with the name entered.
    std::vector<CheckpointFields> results() const;
};

// The value of a field by its name, or nothing.
const std::string* field_value(const CheckpointFields& fields, std::string_view name);

// Reads a recording's own lines: checkpoint, result and end. Nothing where `word` is none of
// them; an error when it is one and the rest is wrong.
std::optional<ScriptCommand> parse_recording_line(std::string_view word, std::string_view rest,
                                                  int line, ScriptError& error);
// The header's fixed lines, in their order: their word, and whether `text` is one of them that
// reads right (filling in `header`). False with the message when not.
bool read_header_line(int index, std::string_view text, RecordingHeader& header,
                      std::string& message);
inline constexpr int header_fixed_lines = 5; // the first line, game, port, options, date
