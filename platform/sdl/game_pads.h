// Game controllers as a second way to play a level: the d-pad and the left stick give the
// arrows, A and Start give Enter, B, X and Y the space bar. The menus' letters stay on the
// keyboard.
#pragma once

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
    // Which way an axis of a pad's left stick was last pushed: towards its low end (-1), its
    // high end (1) or not since it came back near the centre (0).
    struct StickAxis {
        SDL_JoystickID pad;
        Uint8 axis;
        int pushed;
    };

    void open_pad(int device_index);
    void close_pad(SDL_JoystickID pad);
    void stick_moved(const SDL_ControllerAxisEvent& event);

    std::vector<SDL_GameController*> pads_;
    std::vector<StickAxis> stick_axes_;
};
