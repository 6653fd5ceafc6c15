// Game controllers through the browser's Gamepad API, giving the keys the window's do
// (hosts/pad_keys). The browser sends no events for a controller's buttons: each look reads
// every controller's state and gives the keys of what went down since the last look. Only the
// controllers the browser lays out in its standard mapping are read, as the window reads only
// those SDL knows as game controllers. The first look at them, as the first listener of their
// coming, starts the browser's polling of its controllers, a thread of its own that wakes
// hundreds of times a second even with none there; so neither comes before the player's first
// key, click or touch on the page (allow).
#pragma once

#include "hosts/pad_keys.h"

#include <string>
#include <vector>

class PagePads {
  public:
    // The keys that the controllers give since the last look, in order; none before allow.
    std::vector<std::string> look();
    // Whether a controller was there at the last look, so that it has to be looked at.
    bool any() const { return !pads_.empty(); }
    // The player has pressed a key, clicked or touched the page: from now on the controllers
    // are looked at, and their coming listened for.
    void allow() { allowed_ = true; }
    bool allowed() const { return allowed_; }

  private:
    struct Pad {
        long index;
        std::vector<bool> down; // each button of hosts/pad_keys, as last seen
        StickPush x, y;
    };
    std::vector<Pad> pads_;
    bool allowed_ = false;
};
