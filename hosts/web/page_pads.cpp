/*
 * Turns polled controller states into key presses by comparing them with what the last look kept
 * in pads_. A look samples the browser first, since the statuses are read from that sample. It
 * then gives keys for buttons newly down and for stick moves, and forgets absent controllers.
 */
#include "hosts/web/page_pads.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

struct StandardButton {
    int number; // in the browser's standard mapping
    PadButton button;
};

constexpr StandardButton standard_buttons[] = {
    {0, PadButton::a},     {1, PadButton::b},     {2, PadButton::x},
    {3, PadButton::y},     {9, PadButton::start}, {12, PadButton::up},
    {13, PadButton::down}, {14, PadButton::left}, {15, PadButton::right},
};

constexpr int left_stick_x = 0;
constexpr int left_stick_y = 1;
// The browser gives an axis from -1 to 1; this many steps of it are as fine as a stick is.
constexpr int axis_steps = 1000;

// An axis the controller lacks reads as centred; otherwise 0.5 gives 500, cut toward zero.
int axis_value(const EmscriptenGamepadEvent& state, int axis) {
    return axis < state.numAxes ? int(state.axis[axis] * axis_steps) : 0;
}

} // namespace

std::vector<std::string> PagePads::look() {
    std::vector<std::string> keys;
    // Leaving here keeps pads_ as it was, so a button held through a failed sample gives no second
    // key.
    if (!allowed_ || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return keys;
    std::vector<long> present;
    for (int i = 0, count = emscripten_get_num_gamepads(); i < count; ++i) {
        EmscriptenGamepadEvent state;
        if (emscripten_get_gamepad_status(i, &state) != EMSCRIPTEN_RESULT_SUCCESS ||
            !state.connected || std::strcmp(state.mapping, "standard") != 0)
            continue;
        present.push_back(state.index);
        auto pad = std::find_if(pads_.begin(), pads_.end(),
                                [&](const Pad& p) { return p.index == state.index; });
        // A new controller starts with its buttons up, so one already held gives its key at once.
        if (pad == pads_.end())
            pad = pads_.insert(
                pads_.end(), {state.index, std::vector<bool>(std::size(standard_buttons)), {}, {}});
        for (std::size_t b = 0; b < std::size(standard_buttons); ++b) {
            // The pad's down goes by place in standard_buttons, not by this number: start is 9
            // here but 4 there.
            const int number = standard_buttons[b].number;
            const bool down = number < state.numButtons && state.digitalButton[number];
            if (down && !pad->down[b]) keys.push_back(pad_button_key(standard_buttons[b].button));
            pad->down[b] = down;
        }
        // Pointers, so that stick_moved gets the pad's own push and not a copy.
        for (auto [axis, push, number] :
             {std::tuple{PadAxis::x, &pad->x, left_stick_x}, {PadAxis::y, &pad->y, left_stick_y}})
            if (std::string key = stick_moved(*push, axis, axis_value(state, number), axis_steps);
                !key.empty())
                keys.push_back(key);
    }
    // A controller pulled out is forgotten, so that one plugged in again starts afresh.
    std::erase_if(pads_, [&](const Pad& pad) {
        return std::find(present.begin(), present.end(), pad.index) == present.end();
    });
    return keys;
}
