// Keyboard, clock and random numbers as the game sees them.
#pragma once

#include <string>
#include <string_view>

// PC scan codes of the extended keys the game reads.
inline constexpr int scan_up = 72;
inline constexpr int scan_down = 80;
inline constexpr int scan_left = 75;
inline constexpr int scan_right = 77;
inline constexpr int scan_keypad_centre = 76;
inline constexpr int scan_home = 71;
inline constexpr int scan_page_up = 73;
inline constexpr int scan_end = 79;
inline constexpr int scan_page_down = 81;
inline constexpr int scan_insert = 82;
inline constexpr int scan_delete = 83;
inline constexpr int scan_f1 = 59; // F2 to F10 follow it

// The two-character form of an extended key: character 0, then the scan code.
inline std::string extended_key(int scan_code) {
    return std::string{'\0', static_cast<char>(scan_code)};
}

// The oldest key waiting: "" when none, one character, or an extended key. Never waits.
std::string poll_key();
// Until a new key press (Shift, Ctrl or Alt alone included) or, when seconds > 0, until that
// many seconds have passed. A key already waiting does not end it; the key that does stays queued.
void wait_key(int seconds);
// While one lives, the game is steering the snake: a backend whose player chose keys of their own
// for the four turns gives those keys as the arrows, so that the game and a recording see only
// the arrows. A prompt within, which reads letters or a line, takes one with false for its time.
class SteeringKeys {
  public:
    explicit SteeringKeys(bool steering);
    ~SteeringKeys();
    SteeringKeys(const SteeringKeys&) = delete;
    SteeringKeys& operator=(const SteeringKeys&) = delete;

  private:
    bool before_;
};

// One line typed at the text cursor after the prompt. Without whole_line the line is read as
// one item (blanks dropped, quotes, no comma) and asked again with "Redo from start".
std::string read_text_input(std::string_view prompt, bool whole_line);
// Seconds since midnight of the emulated machine, in hundredths, advancing in PC clock ticks.
// It counts on past midnight (86400 and up), so no wait of the game hangs there.
float clock_seconds();
// The next random number, 0 <= r < 1, a multiple of 2^-24.
float random_unit();
// Bits 8 to 23 of the generator take the XOR of the top two 16-bit words of t as a double.
void seed_random(double t);
