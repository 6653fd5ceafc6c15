#include "machine/asked_keys.h"
#include "machine/costs.h"
#include "machine/input.h"
#include "machine/keyboard_feed.h"
#include "machine/machine.h"

#include <cstdint>
#include <deque>
#include <limits>

namespace {

std::deque<std::string> queue;
// Counts every press, those that give no key included, so that wait_key can tell a new press
// from a key that was already waiting.
std::uint64_t presses = 0;
PressObserver observer;
bool steering = false;

} // namespace

SteeringKeys::SteeringKeys(bool steering_now) : before_(steering) {
    steering = steering_now;
}

SteeringKeys::~SteeringKeys() {
    steering = before_;
}

bool steering_keys_on() {
    return steering;
}

void observe_presses(PressObserver observe) {
    observer = std::move(observe);
}

bool deliver_key(std::string_view key) {
    if (observer) observer(key);
    ++presses;
    if (queue.size() >= key_queue_capacity) return false;
    queue.emplace_back(key);
    return true;
}

std::size_t key_queue_room() {
    return key_queue_capacity - queue.size();
}

void deliver_press() {
    if (observer) observer({});
    ++presses;
}

std::string poll_key() {
    charge(cost::key_poll);
    machine_detail::key_polls += 1;
    if (queue.empty()) return {};
    std::string key = std::move(queue.front());
    queue.pop_front();
    return key;
}

bool key_waiting() {
    return !queue.empty();
}

// Between presses every pass is alike, so those before the next service are skipped at once.
void wait_key(int seconds) {
    // Any key ends it, unless the prompt it serves says which it takes.
    const AskedKeys asked(*asked_keys() ? asked_keys() : asked_any_key);
    const std::uint64_t presses_at_start = presses;
    const std::int64_t until = emulated_ns() + std::int64_t{seconds} * 1'000'000'000;
    const std::int64_t skip_until = seconds > 0 ? until : std::numeric_limits<std::int64_t>::max();
    while (presses == presses_at_start && (seconds <= 0 || emulated_ns() < until)) {
        charge(cost::key_wait_pass);
        if (presses == presses_at_start) skip_idle_passes(cost::key_wait_pass, skip_until);
    }
}
