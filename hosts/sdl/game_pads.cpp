/*
 * Turns SDL's controller events into keys on the shared queue. Events come in through handle(),
 * which opens and closes pads as they come and go, looks buttons up directly and passes stick
 * motion on to axis_moved(). Motion needs memory, so stick_axes_ keeps one push state for each pad
 * and axis, and a stick held over does not give a key with every event.
 */
#include "hosts/sdl/game_pads.h"

#include "hosts/pad_keys.h"
#include "machine/keyboard_feed.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace {

std::optional<PadButton> pad_button(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::right;
    case SDL_CONTROLLER_BUTTON_A:
        return PadButton::a;
    case SDL_CONTROLLER_BUTTON_START:
        return PadButton::start;
    case SDL_CONTROLLER_BUTTON_B:
        return PadButton::b;
    case SDL_CONTROLLER_BUTTON_X:
        return PadButton::x;
    case SDL_CONTROLLER_BUTTON_Y:
        return PadButton::y;
    default:
        return std::nullopt;
    }
}

bool is_left_stick(Uint8 axis) {
    return axis == SDL_CONTROLLER_AXIS_LEFTX || axis == SDL_CONTROLLER_AXIS_LEFTY;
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
    // Here `which` is an instance id, whereas in the event for a controller added it is a device
    // index.
    case SDL_CONTROLLERDEVICEREMOVED:
        close_pad(event.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
        if (const std::optional<PadButton> button = pad_button(event.cbutton.button);
            gives_keys && button)
            deliver_key(pad_button_key(*button));
        return true;
    case SDL_CONTROLLERAXISMOTION:
        // Motion skipped here leaves the stored push as it was, and the next motion let through is
        // judged against it.
        if (gives_keys) axis_moved(event.caxis);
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
    // The same pad may be listed more than once. The predicate runs once for each entry, so
    // closing inside it matches every open, and the id is read before the close.
    std::erase_if(pads_, [id](SDL_GameController* pad) {
        if (instance_id(pad) != id) return false;
        SDL_GameControllerClose(pad);
        return true;
    });
    // SDL gives a controller plugged in again a new id, so these entries would never be matched
    // again.
    std::erase_if(stick_axes_, [id](const StickAxis& stick) { return stick.pad == id; });
}

void GamePads::axis_moved(const SDL_ControllerAxisEvent& event) {
    if (!is_left_stick(event.axis)) return;
    auto stick = std::ranges::find_if(stick_axes_, [&](const StickAxis& s) {
        return s.pad == event.which && s.axis == event.axis;
    });
    // An axis gets its entry, with a fresh push, at its first motion. X and Y are kept apart, so a
    // push into a corner gives two keys.
    if (stick == stick_axes_.end())
        stick = stick_axes_.insert(stick_axes_.end(), {event.which, event.axis, {}});
    const PadAxis axis = event.axis == SDL_CONTROLLER_AXIS_LEFTX ? PadAxis::x : PadAxis::y;
    if (std::string key = stick_moved(stick->push, axis, event.value, SDL_JOYSTICK_AXIS_MAX);
        !key.empty())
        deliver_key(key);
}
