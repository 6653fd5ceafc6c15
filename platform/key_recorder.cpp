#include "platform/key_recorder.h"

#include "platform/headless/script.h"
#include "platform/keyboard_feed.h"
#include "platform/machine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

KeyRecorder::~KeyRecorder() {
    if (file_ >= 0) finish();
}

bool KeyRecorder::open(const std::string& path, std::int64_t start_of_day_ns, std::string& reason) {
    file_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file_ < 0) {
        reason = std::strerror(errno);
        return false;
    }
    path_ = path;
    last_ns_ = emulated_ns();
    write_line("# TUNDO recorded game: play it with tundo --replay FILE or --headless --script");
    write_line("start " + script_seconds(start_of_day_ns));
    if (file_ < 0) {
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

// A failing disk stops the recording, not the game: the part of a line that a full disk took is
// cut off again, so what was written stays a playable script.
void KeyRecorder::write_line(const std::string& line) {
    if (file_ < 0) return;
    const std::string text = line + "\n";
    std::size_t done = 0;
    int failure = 0;
    while (done < text.size() && !failure) {
        const ssize_t wrote = ::write(file_, text.data() + done, text.size() - done);
        if (wrote > 0)
            done += std::size_t(wrote);
        else if (wrote == 0)
            failure = ENOSPC;
        else if (errno != EINTR)
            failure = errno;
    }
    if (!failure) {
        whole_length_ += std::int64_t(done);
        return;
    }
    // A pipe or a terminal has no length to cut back.
    const bool whole = done == 0 || ftruncate(file_, off_t(whole_length_)) == 0;
    std::fprintf(stderr, "tundo: recording to %s stopped: %s%s\n", path_.c_str(),
                 std::strerror(failure), whole ? "" : " (its last line is cut short)");
    close(file_);
    file_ = -1;
    observe_presses({});
}

void KeyRecorder::finish() {
    if (file_ < 0) return;
    observe_presses({});
    write_wait_until_now();
    if (file_ >= 0) close(file_);
    file_ = -1;
}
