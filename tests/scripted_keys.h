// A backend for unit tests that presses keys (or does actions) at emulated times, counted from
// its creation, and keeps every sound entry queued meanwhile.
#pragma once

#include "machine/backend.h"
#include "machine/input.h"
#include "machine/keyboard_feed.h"
#include "machine/machine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr std::int64_t ms = 1'000'000;
inline constexpr std::int64_t seconds = 1'000'000'000;

struct Press {
    std::int64_t after_ns;
    std::string key;                // empty for Shift alone
    std::function<void()> action{}; // done instead of a press, when given
};

class ScriptedKeys : public Backend {
  public:
    explicit ScriptedKeys(std::vector<Press> presses) : presses_(std::move(presses)) {
        while (!poll_key().empty()) {}
        origin_ = emulated_ns();
        attach_backend(this);
        schedule();
    }
    ~ScriptedKeys() override { attach_backend(nullptr); }

    // Presses what is due now; an action that charges time does not bring later presses forward.
    void service() override {
        const std::int64_t now = emulated_ns();
        while (next_ < presses_.size() && origin_ + presses_[next_].after_ns <= now) {
            const Press& press = presses_[next_++];
            if (press.action)
                press.action();
            else if (press.key.empty())
                deliver_press();
            else
                deliver_key(press.key);
        }
        schedule();
    }
    void finish(int) override {}
    void sound_queued(const SoundEntry& entry) override { sounds.push_back(entry); }

    // Presses every key of `text` at once, as typed.
    static std::vector<Press> typed(std::int64_t after_ns, const std::string& text) {
        std::vector<Press> presses;
        for (char c : text) presses.push_back({after_ns, std::string(1, c)});
        return presses;
    }

    std::vector<SoundEntry> sounds;

  private:
    void schedule() {
        if (next_ < presses_.size()) service_at(origin_ + presses_[next_].after_ns);
    }

    std::vector<Press> presses_;
    std::int64_t origin_ = 0;
    std::size_t next_ = 0;
};
