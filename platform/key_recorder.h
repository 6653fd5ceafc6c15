// A recording of a game: the script of a headless run that presses the same keys at the same
// emulated times from the same start time of day, and so plays the very same game. Each line is
// written whole and flushed as it comes, so a run that is killed leaves a playable file.
#pragma once

#include <cstdint>
#include <cstdio>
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

    std::FILE* file_ = nullptr;
    std::string path_;
    std::int64_t last_ns_ = 0;
};
