// A recording of a game: the script of a headless run that presses the same keys at the same
// emulated times from the same start time of day, and so plays the very same game, headed by
// what it needs besides (the versions, the data files it started from), with the checkpoints
// the game passes along the way and its result at the end (docs/recordings.md). Each line is
// written whole, in one write, as it comes, or not at all, so a run that is killed or a disk
// that fills leaves a playable file that ends at a line's end.
#pragma once

#include "hosts/scripts/recording_format.h"
#include "machine/checkpoint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct RecordingStart {
    std::int64_t start_of_day_ns = 0;
    RecordingHeader header;
    std::vector<RecordedFile> files; // as they are when the recording starts
};

class KeyRecorder {
  public:
    ~KeyRecorder();

    // Creates the file, or empties it, and starts it with the header and the start time of day;
    // false with the reason when that fails. From then on every press delivered and every
    // checkpoint passed is recorded. An empty path writes no file: the recording is then only
    // kept for `keep`.
    // With `keep`, the whole recording is also kept in memory, and handed to `keep` as a
    // recording ended (its result and end line after it) at each game's end.
    bool open(const std::string& path, const RecordingStart& start, std::string& reason,
              std::function<void(const std::string& recording)> keep = {});
    // The wait up to now, so that a replay ends where the game did, then the result and the end;
    // closes the file.
    void finish();

  private:
    void pressed(std::string_view key);
    void passed(const Checkpoint& checkpoint);
    void write_wait_until_now();
    void write_line(const std::string& line);
    void write_lines(const std::string& text);
    std::string ending() const;

    int file_ = -1;
    bool open_ = false;
    std::string path_;
    std::int64_t whole_length_ = 0; // of the lines written whole
    std::int64_t last_ns_ = 0;
    std::function<void(const std::string&)> keep_;
    std::string kept_;
    GameTally tally_;
    std::unique_ptr<CheckpointWatch> watch_;
};
