// Turns the window's keyboard events into presses for the shared key queue.
//
// A key that types text comes as a key-down event and then a text event. The text is what is
// queued, and the pair counts as one press; a key-down that no text follows gives its own key
// (key_without_text) or, giving none, only a press. So that the text can follow, a key-down
// is held until the next key-down or until the events at hand have all been read.
#pragma once

#include <SDL.h>

#include <array>
#include <string>

// Keys a player chose to turn the snake up, down, left and right as well as the arrows;
// SDLK_UNKNOWN where none is chosen. They give the arrows only while the game steers the snake
// (steering_keys_on), and their text then goes unread; elsewhere they are the keys they are.
using TurnKeys = std::array<SDL_Keycode, 4>;

class KeyEvents {
  public:
    explicit KeyEvents(const TurnKeys& turn_keys = {}) : turn_keys_(turn_keys) {}
    void key_down(const SDL_KeyboardEvent& event);
    // Printable ASCII is queued character by character; other text gives no key.
    void text_input(const char* text);
    // The events at hand are all read: a key-down still held typed no text.
    void settle();

  private:
    TurnKeys turn_keys_;
    bool holding_ = false;
    bool held_turn_ = false; // the key held is a turn key's arrow: its text is not the game's
    std::string held_key_;
};
