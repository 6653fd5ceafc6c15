#include "hosts/pad_keys.h"

#include "machine/input.h"

#include <cstdlib>

std::string pad_button_key(PadButton button) {
    switch (button) {
    case PadButton::up:
        return extended_key(scan_up);
    case PadButton::down:
        return extended_key(scan_down);
    case PadButton::left:
        return extended_key(scan_left);
    case PadButton::right:
        return extended_key(scan_right);
    case PadButton::a:
    case PadButton::start:
        return "\r";
    case PadButton::b:
    case PadButton::x:
    case PadButton::y:
        return " ";
    }
    return {};
}

// A stick counts as pushed only well past the middle and as let go only near the centre, so
// that one push gives one arrow however long it is held and however it wavers meanwhile.
std::string stick_moved(StickPush& stick, PadAxis axis, int value, int largest) {
    const int travel = std::abs(value);
    const int towards = value < 0 ? -1 : 1;
    if (travel >= largest * 6 / 10) {
        const bool new_push = stick.pushed != towards;
        stick.pushed = towards;
        if (!new_push) return {};
        if (axis == PadAxis::x) return extended_key(towards < 0 ? scan_left : scan_right);
        return extended_key(towards < 0 ? scan_up : scan_down);
    }
    // Back near the centre, or past it on the way to the other end.
    if (travel < largest * 3 / 10 || towards != stick.pushed) stick.pushed = 0;
    return {};
}
