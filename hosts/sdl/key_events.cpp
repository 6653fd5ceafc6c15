/*
 * Holds one key-down back until it is known whether text follows. key_down() first settles the key
 * before it; text_input() then queues characters in its place, or drops them for a turn key;
 * settle() queues what is still held.
 */
#include "hosts/sdl/key_events.h"

#include "hosts/sdl/key_map.h"
#include "machine/keyboard_feed.h"

#include "machine/input.h"

#include <string_view>

namespace {

// In the order of TurnKeys, since one index serves both.
constexpr int turn_scan_codes[] = {scan_up, scan_down, scan_left, scan_right};

} // namespace

void KeyEvents::key_down(const SDL_KeyboardEvent& event) {
    settle();
    if (is_modifier_key(event.keysym.sym)) {
        if (!event.repeat) deliver_press();
        return;
    }
    holding_ = true;
    held_key_ = key_without_text(event.keysym);
    if (!steering_keys_on()) return;
    for (std::size_t turn = 0; turn < turn_keys_.size(); ++turn) {
        if (turn_keys_[turn] != SDLK_UNKNOWN && event.keysym.sym == turn_keys_[turn]) {
            held_key_ = extended_key(turn_scan_codes[turn]);
            held_turn_ = true;
        }
    }
}

void KeyEvents::text_input(const char* text) {
    if (held_turn_) {
        settle();
        return;
    }
    // Text is UTF-8: no byte of "é" lies between ' ' and '~', so it ends as a bare press.
    bool counted = false;
    for (const char* c = text; *c; ++c) {
        if (*c >= ' ' && *c <= '~') {
            deliver_key(std::string_view(c, 1));
            counted = true;
        }
    }
    // A key that typed only text the game cannot read is still a press.
    if (holding_ && !counted) deliver_press();
    holding_ = false;
}

void KeyEvents::settle() {
    if (!holding_) return;
    holding_ = false;
    held_turn_ = false;
    if (held_key_.empty())
        deliver_press();
    else
        deliver_key(held_key_);
}
