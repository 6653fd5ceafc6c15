/*
 * Builds each log line whole in memory, the time first, and writes it to one descriptor that all
 * threads share; log_line does not escape its text, so outside text must go through printable
 * first.
 */
#include "hall/log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

std::atomic<int> log_descriptor{STDERR_FILENO};

} // namespace

void log_to(int descriptor) {
    log_descriptor = descriptor;
}

void log_line(const std::string& text) {
    const std::int64_t ms = now_ms();
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03d", int(ms % 1000));
    std::string line = utc_text(ms);
    // Goes in before the closing Z: 2026-12-19T06:06:05Z at 7 ms past the second becomes
    // 2026-12-19T06:06:05.007Z.
    line.insert(line.size() - 1, millis);
    line += " " + text + "\n";
    for (std::size_t written = 0; written < line.size();) {
        const ssize_t n = write(log_descriptor, line.data() + written, line.size() - written);
        if (n <= 0) return;
        written += std::size_t(n);
    }
}

std::string printable(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so that \x0a in the result stands for a line feed and
        // never for those four characters sent as text.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            shown += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        }
    }
    return shown;
}

std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string utc_text(std::int64_t ms) {
    const std::time_t seconds = ms / 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}
