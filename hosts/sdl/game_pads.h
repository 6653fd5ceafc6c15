// Game controllers as a second way to play a level, giving the keys of hosts/pad_keys. The
// menus' letters stay on the keyboard.
#pragma once

#include "hosts/pad_keys.h"

#include <SDL.h>

#include <vector>

class GamePads {
  public:
    GamePads() = default;
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;
    ~GamePads() { close(); }

    // Opens every controller plugged in; SDL has been started with SDL_INIT_GAMECONTROLLER.
    void open();
    // Acts on a controller's event, a controller plugged in or pulled out included; its buttons
    // and stick give keys only when `gives_keys` (not while a recording plays). False for any
    // other event.
    bool handle(const SDL_Event& event, bool gives_keys = true);
    // Closes every controller opened; it is called before SDL is quit.
    void close();

  private:
    // An axis of a pad's left stick.
    struct StickAxis {
        SDL_JoystickID pad;
        Uint8 axis;
        StickPush push;
    };

    void open_pad(int device_index);
    void close_pad(SDL_JoystickID pad);
    void axis_moved(const SDL_ControllerAxisEvent& event);

    std::vector<SDL_GameController*> pads_;
    std::vector<StickAxis> stick_axes_;
};
