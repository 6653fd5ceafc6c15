#include "platform/sdl/game_pads.h"

#include "platform/input.h"
#include "platform/keyboard_feed.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A stick counts as pushed only well past the middle and as let go only near the centre, so
// that one push gives one arrow however long it is held and however it wavers meanwhile.
constexpr int pushed_travel = SDL_JOYSTICK_AXIS_MAX * 6 / 10;
constexpr int centre_travel = SDL_JOYSTICK_AXIS_MAX * 3 / 10;

std::string button_key(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return extended_key(scan_up);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return extended_key(scan_down);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return extended_key(scan_left);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return extended_key(scan_right);
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START:
        return "\r";
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_X:
    case SDL_CONTROLLER_BUTTON_Y:
        return " ";
    default:
        return {};
    }
}

bool is_left_stick(Uint8 axis) {
    return axis == SDL_CONTROLLER_AXIS_LEFTX || axis == SDL_CONTROLLER_AXIS_LEFTY;
}

// The arrow of the left stick pushed along an axis towards its low end (-1) or its high end (1).
std::string stick_key(Uint8 axis, int towards) {
    if (axis == SDL_CONTROLLER_AXIS_LEFTX)
        return extended_key(towards < 0 ? scan_left : scan_right);
    // The y axis grows downwards.
    return extended_key(towards < 0 ? scan_up : scan_down);
}

SDL_JoystickID instance_id(SDL_GameController* pad) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

} // namespace

void GamePads::open() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open_pad(i);
}

bool GamePads::handle(const SDL_Event& event, bool gives_keys) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        open_pad(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        close_pad(event.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
        if (std::string key = button_key(event.cbutton.button); gives_keys && !key.empty())
            deliver_key(key);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (gives_keys) stick_moved(event.caxis);
        return true;
    default:
        // SDL numbers its joystick and controller events from SDL_JOYAXISMOTION up to the touch
        // events. The rest of them say nothing that the events above have not said.
        return event.type >= SDL_JOYAXISMOTION && event.type < SDL_FINGERDOWN;
    }
}

void GamePads::close() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    stick_axes_.clear();
}

void GamePads::open_pad(int device_index) {
    if (!SDL_IsGameController(device_index)) return;
    // SDL announces the controllers plugged in as it started, which open() has opened already.
    // It counts the opens of a controller, and each is closed.
    SDL_GameController* pad = SDL_GameControllerOpen(device_index);
    if (!pad) {
        std::fprintf(stderr, "tundo: cannot open a game controller: %s\n", SDL_GetError());
        return;
    }
    pads_.push_back(pad);
}

void GamePads::close_pad(SDL_JoystickID id) {
    std::erase_if(pads_, [id](SDL_GameController* pad) {
        if (instance_id(pad) != id) return false;
        SDL_GameControllerClose(pad);
        return true;
    });
    std::erase_if(stick_axes_, [id](const StickAxis& stick) { return stick.pad == id; });
}

void GamePads::stick_moved(const SDL_ControllerAxisEvent& event) {
    if (!is_left_stick(event.axis)) return;
    auto stick = std::ranges::find_if(stick_axes_, [&](const StickAxis& s) {
        return s.pad == event.which && s.axis == event.axis;
    });
    if (stick == stick_axes_.end())
        stick = stick_axes_.insert(stick_axes_.end(), {event.which, event.axis, 0});
    const int travel = std::abs(int{event.value});
    const int towards = event.value < 0 ? -1 : 1;
    if (travel >= pushed_travel) {
        if (stick->pushed != towards) deliver_key(stick_key(event.axis, towards));
        stick->pushed = towards;
    } else if (travel < centre_travel || towards != stick->pushed) {
        // Back near the centre, or past it on the way to the other end.
        stick->pushed = 0;
    }
}
