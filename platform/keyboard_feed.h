// How a backend hands key presses to the shared key queue.
#pragma once

#include <string_view>

inline constexpr int key_queue_capacity = 15;

// A press that gives a key (one character, or character 0 and a scan code): queued while
// there is room, dropped when the queue is full. It always counts as a new press.
void deliver_key(std::string_view key);
// A press that gives no key (Shift, Ctrl or Alt alone): it only ends a wait_key.
void deliver_press();
