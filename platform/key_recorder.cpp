#include "platform/key_recorder.h"

#include "platform/headless/script.h"
#include "platform/keyboard_feed.h"
#include "platform/machine.h"

#include <cerrno>
#include <cstring>

KeyRecorder::~KeyRecorder() {
    if (file_) finish();
}

bool KeyRecorder::open(const std::string& path, std::int64_t start_of_day_ns, std::string& reason) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        reason = std::strerror(errno);
        return false;
    }
    path_ = path;
    last_ns_ = emulated_ns();
    write_line("# TUNDO recorded game: play it with tundo --replay FILE or --headless --script");
    write_line("start " + script_seconds(start_of_day_ns));
    if (!file_) {
        reason = "cannot write";
        return false;
    }
    observe_presses([this](std::string_view key) { pressed(key); });
    return true;
}

void KeyRecorder::pressed(std::string_view key) {
    const std::string name = script_key_name(key);
    // Every key a backend delivers has a name; one without would only be lost from the replay.
    if (name.empty()) return;
    write_wait_until_now();
    write_line("press " + name);
}

void KeyRecorder::write_wait_until_now() {
    const std::int64_t now = emulated_ns();
    if (now > last_ns_) write_line("wait " + script_seconds(now - last_ns_));
    last_ns_ = now;
}

// A failing disk stops the recording, not the game: what was written stays a playable script.
void KeyRecorder::write_line(const std::string& line) {
    if (!file_) return;
    const std::string text = line + "\n";
    if (std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0)
        return;
    std::fprintf(stderr, "tundo: recording to %s stopped: %s\n", path_.c_str(),
                 std::strerror(errno));
    std::fclose(file_);
    file_ = nullptr;
    observe_presses({});
}

void KeyRecorder::finish() {
    if (!file_) return;
    observe_presses({});
    write_wait_until_now();
    if (file_) std::fclose(file_);
    file_ = nullptr;
}
