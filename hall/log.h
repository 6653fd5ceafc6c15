// The hall's log on standard error: one line for each request, each verification and each event
// of note, each line written whole by one write so that the threads' lines never mix, and
// every byte that came from outside shown as printable text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

void log_line(const std::string& text);
// Where the lines go from now on, standard error until then.
void log_to(int descriptor);
// The text with every byte that is not printable ASCII (a line feed, an escape) as \xNN.
std::string printable(std::string_view text);

// Milliseconds since 1970, by the wall clock, as the hall stores its dates.
std::int64_t now_ms();
// A moment as the hall shows it: 2026-12-19T06:06:05Z.
std::string utc_text(std::int64_t ms);
