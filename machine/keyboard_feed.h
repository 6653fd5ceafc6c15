// How a backend hands key presses to the shared key queue.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

inline constexpr int key_queue_capacity = 15;

// A press that gives a key (one character, or character 0 and a scan code): queued while
// there is room, dropped when the queue is full (false). It always counts as a new press.
bool deliver_key(std::string_view key);
// How many more keys the queue has room for now.
std::size_t key_queue_room();
// A press that gives no key (Shift, Ctrl or Alt alone): it only ends a wait_key.
void deliver_press();
// Whether the game is steering the snake now (see SteeringKeys).
bool steering_keys_on();
// True while a key is queued, so that the next poll_key gives it.
bool key_waiting();

// Sees every press as it is delivered, full queue or not, with its key (empty for a press that
// gives none); a recording of the game keeps them. An empty observer stops the observing.
using PressObserver = std::function<void(std::string_view key)>;
void observe_presses(PressObserver observer);
