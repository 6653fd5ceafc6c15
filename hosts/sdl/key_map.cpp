/*
 * Finds what a key gives when it types nothing, trying the control characters first, then the
 * function keys, then the keypad and last the cursor keys. An empty string means "not found"
 * throughout, which lets one table fall through to the next.
 */
#include "hosts/sdl/key_map.h"

#include "machine/input.h"

#include <span>

namespace {

struct ExtendedKey {
    SDL_Keycode key;
    int scan_code;
};

constexpr ExtendedKey cursor_keys[] = {
    {SDLK_UP, scan_up},         {SDLK_DOWN, scan_down},          {SDLK_LEFT, scan_left},
    {SDLK_RIGHT, scan_right},   {SDLK_HOME, scan_home},          {SDLK_PAGEUP, scan_page_up},
    {SDLK_END, scan_end},       {SDLK_PAGEDOWN, scan_page_down}, {SDLK_INSERT, scan_insert},
    {SDLK_DELETE, scan_delete},
};

// With NumLock off the keypad is a second set of cursor keys, its 5 a key of its own.
constexpr ExtendedKey keypad_keys[] = {
    {SDLK_KP_8, scan_up},      {SDLK_KP_2, scan_down},          {SDLK_KP_4, scan_left},
    {SDLK_KP_6, scan_right},   {SDLK_KP_5, scan_keypad_centre}, {SDLK_KP_7, scan_home},
    {SDLK_KP_9, scan_page_up}, {SDLK_KP_1, scan_end},           {SDLK_KP_3, scan_page_down},
    {SDLK_KP_0, scan_insert},  {SDLK_KP_PERIOD, scan_delete},
};

std::string find_extended_key(std::span<const ExtendedKey> keys, SDL_Keycode key) {
    for (const ExtendedKey& k : keys)
        if (k.key == key) return extended_key(k.scan_code);
    return {};
}

} // namespace

// Caps Lock and NumLock are not among these; key_without_text gives an empty string for them.
bool is_modifier_key(SDL_Keycode key) {
    switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
        return true;
    default:
        return false;
    }
}

std::string key_without_text(const SDL_Keysym& keysym) {
    switch (keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return "\r";
    case SDLK_BACKSPACE:
        return "\b";
    case SDLK_TAB:
        return "\t";
    case SDLK_ESCAPE:
        return "\x1b";
    default:
        break;
    }
    // Both numberings are taken to run without a gap: F3 gives scan_f1 + 2. F11 and F12 lie
    // outside the range and end up empty.
    if (keysym.sym >= SDLK_F1 && keysym.sym <= SDLK_F10)
        return extended_key(scan_f1 + (keysym.sym - SDLK_F1));
    // With NumLock on the keypad's digits type text, so they skip this table; the cursor table
    // does not hold them either.
    if (!(keysym.mod & KMOD_NUM)) {
        std::string key = find_extended_key(keypad_keys, keysym.sym);
        if (!key.empty()) return key;
    }
    return find_extended_key(cursor_keys, keysym.sym);
}
