// What the keyboard's keys give the key queue apart from the text they type.
#pragma once

#include <SDL.h>

#include <string>

// Shift, Ctrl, Alt and the GUI keys: pressed alone they give no key.
bool is_modifier_key(SDL_Keycode key);

// The key queued for a press that types no text: Enter, Backspace, Tab and Escape as their
// characters; the arrows, Home to Delete, the keypad with NumLock off and F1 to F10 as extended
// keys. Empty for a key that gives nothing of its own.
std::string key_without_text(const SDL_Keysym& keysym);
