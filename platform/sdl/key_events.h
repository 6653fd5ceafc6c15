// Turns the window's keyboard events into presses for the shared key queue.
//
// A key that types text comes as a key-down event and then a text event. The text is what is
// queued, and the pair counts as one press; a key-down that no text follows gives its own key
// (key_without_text) or, giving none, only a press. So that the text can follow, a key-down
// is held until the next key-down or until the events at hand have all been read.
#pragma once

#include <SDL.h>

#include <string>

class KeyEvents {
  public:
    void key_down(const SDL_KeyboardEvent& event);
    // Printable ASCII is queued character by character; other text gives no key.
    void text_input(const char* text);
    // The events at hand are all read: a key-down still held typed no text.
    void settle();

  private:
    bool holding_ = false;
    std::string held_key_;
};
