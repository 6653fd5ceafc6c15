// A recording of a game: the script of a headless run that presses the same keys at the same
// emulated times from the same start time of day, and so plays the very same game. Each line is
// written whole, in one write, as it comes, or not at all, so a run that is killed or a disk
// that fills leaves a playable file that ends at a line's end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class KeyRecorder {
  public:
    ~KeyRecorder();

    // Creates the file, or empties it, and starts it with the start time of day; false with the
    // reason when that fails. From then on every press delivered is recorded.
    bool open(const std::string& path, std::int64_t start_of_day_ns, std::string& reason);
    // The wait up to now, so that a replay ends where the game did; closes the file.
    void finish();

  private:
    void pressed(std::string_view key);
    void write_wait_until_now();
    void write_line(const std::string& line);

    int file_ = -1;
    std::string path_;
    std::int64_t whole_length_ = 0; // of the lines written whole
    std::int64_t last_ns_ = 0;
};
