#include "hosts/key_recorder.h"

#include "hosts/scripts/script.h"
#include "machine/keyboard_feed.h"
#include "machine/machine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

KeyRecorder::~KeyRecorder() {
    if (open_) finish();
}

bool KeyRecorder::open(const std::string& path, const RecordingStart& start, std::string& reason,
                       std::function<void(const std::string&)> keep) {
    if (!path.empty()) {
        file_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (file_ < 0) {
            reason = std::strerror(errno);
            return false;
        }
    }
    open_ = true;
    path_ = path;
    keep_ = std::move(keep);
    last_ns_ = emulated_ns();
    write_lines(recording_header_text(start.header, start.files));
    write_line("# TUNDO recorded game: play it with tundo --replay FILE, check it with --verify");
    write_line("start " + script_seconds(start.start_of_day_ns));
    if (!path.empty() && file_ < 0) {
        reason = "cannot write";
        open_ = false;
        return false;
    }
    observe_presses([this](std::string_view key) { pressed(key); });
    watch_ = std::make_unique<CheckpointWatch>([this](const Checkpoint& c) { passed(c); });
    return true;
}

void KeyRecorder::pressed(std::string_view key) {
    const std::string name = script_key_name(key);
    // Every key a backend delivers has a name; one without would only be lost from the replay.
    if (name.empty()) return;
    write_wait_until_now();
    write_line("press " + name);
}

// A checkpoint stands at its emulated time in the script, as a press does.
void KeyRecorder::passed(const Checkpoint& checkpoint) {
    tally_.count(checkpoint);
    write_wait_until_now();
    write_lines(checkpoint_line(checkpoint));
    if (keep_ && checkpoint.kind == CheckpointKind::game_over) keep_(kept_ + ending());
}

void KeyRecorder::write_wait_until_now() {
    const std::int64_t now = emulated_ns();
    if (now > last_ns_) write_line("wait " + script_seconds(now - last_ns_));
    last_ns_ = now;
}

void KeyRecorder::write_lines(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        write_line(text.substr(at, end - at));
        at = end + 1;
    }
}

std::string KeyRecorder::ending() const {
    std::string text;
    const std::vector<CheckpointFields> results = tally_.results();
    for (std::size_t n = 0; n < results.size(); ++n) text += result_line(int(n) + 1, results[n]);
    return text + "end\n";
}

// A failing disk stops the recording, not the game: the part of a line that a full disk took is
// cut off again, so what was written stays a playable script.
void KeyRecorder::write_line(const std::string& line) {
    const std::string text = line + "\n";
    if (keep_) kept_ += text;
    if (file_ < 0) return;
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
}

void KeyRecorder::finish() {
    if (!open_) return;
    open_ = false;
    observe_presses({});
    watch_.reset();
    write_wait_until_now();
    write_lines(ending());
    if (file_ >= 0) close(file_);
    file_ = -1;
}
