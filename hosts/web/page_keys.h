// What the page's keyboard gives the key queue: the same keys, by the same names, as the
// window's (hosts/sdl/key_map, key_events), read from the browser's key events.
#pragma once

#include <emscripten/html5.h>

#include <string>

struct PageKey {
    enum class Kind {
        none,  // the game has no use for it: the browser keeps it (F5, F12, Ctrl+R …)
        key,   // a key for the queue
        press, // a press that gives no key: Shift, Ctrl or Alt alone, a key that types no ASCII
    };
    Kind kind = Kind::none;
    std::string key;
};

// The key of a key-down event. A held key repeats as the window's do, but for Shift, Ctrl and
// Alt alone, which are a press only when first pressed.
PageKey page_key(const EmscriptenKeyboardEvent& event);
