// Which keys the prompt on show takes, for a backend that offers keys to a player who has no
// keyboard (the web page's touch controls). A prompt says them for the time of its wait, the
// innermost saying holding; nothing the game does depends on them, and saying them charges no
// emulated time, so a run is the same whether a backend reads them or not.
#pragma once

#include <cstdint>

// Keys named as a script's `press` names them, separated by blanks: Up, Down, Left, Right,
// Enter, Space, Escape, or a letter (by its capital) or a digit; `line` asks for a line typed.
inline constexpr const char* asked_turns = "Up Down Left Right";
inline constexpr const char* asked_yes_no = "Y N";
// A prompt that goes on at any key, and that the game's screen tells so.
inline constexpr const char* asked_any_key = "Enter";
inline constexpr const char* asked_line = "line";

class AskedKeys {
  public:
    explicit AskedKeys(const char* keys);
    ~AskedKeys();
    AskedKeys(const AskedKeys&) = delete;
    AskedKeys& operator=(const AskedKeys&) = delete;

  private:
    const char* before_;
};

// What the innermost AskedKeys says; "" while none does (the game is busy between prompts).
const char* asked_keys();
// Counts the changes of asked_keys, so that a backend can see one at a glance.
std::uint64_t asked_keys_changes();
