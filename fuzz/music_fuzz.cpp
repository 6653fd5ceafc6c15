// Music strings of any text, each line one string played after the one before, as the settings
// carry on from tune to tune. What a string gives can be sounded, and a string stopped by a fault
// gives what the text before the fault gives.
#include "fuzz/fuzz_check.h"
#include "machine/music.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

bool settings_in_range(const MusicSettings& s) {
    return s.tempo >= 32 && s.tempo <= 255 && s.length >= 1 && s.length <= 64 && s.octave >= 0 &&
           s.octave <= 6;
}

bool same_settings(const MusicSettings& a, const MusicSettings& b) {
    return a.tempo == b.tempo && a.length == b.length && a.octave == b.octave &&
           a.articulation == b.articulation && a.background == b.background;
}

// Frequencies and units must match exactly, with no tolerance, since both lists come from the same
// parser reading the same characters.
bool same_steps(const std::vector<MusicStep>& a, const std::vector<MusicStep>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t n = 0; n < a.size(); ++n)
        if (a[n].frequency != b[n].frequency || a[n].units != b[n].units) return false;
    return true;
}

// Parses the string, then on a fault parses the part before it again and compares the two results.
// The caller passes the same settings for each line, so what one string changes is where the next
// begins.
void check_string(std::string_view music, MusicSettings& settings) {
    // Copied before parse_music changes settings, so that the second parse starts from the same
    // state.
    const MusicSettings before = settings;
    const ParsedMusic parsed = parse_music(music, settings);
    fuzz_check(settings_in_range(settings), "settings out of their range");
    fuzz_check(parsed.notes <= int(parsed.steps.size()), "more notes than steps");
    for (const MusicStep& step : parsed.steps)
        fuzz_check(step.frequency >= 0 && step.frequency <= 8000 && step.units > 0,
                   "a step that cannot sound");
    if (parsed.error.empty()) {
        fuzz_check(parsed.error_at == 0, "a place of a fault without one");
        return;
    }
    // Strictly below the size, so an empty string may not report a fault, and the substr below
    // stays in range.
    fuzz_check(parsed.error_at < music.size(), "a fault beyond the end of the string");
    MusicSettings prefix_settings = before;
    // The character at error_at is left out: a fault at 3 parses characters 0 to 2 again.
    const ParsedMusic prefix = parse_music(music.substr(0, parsed.error_at), prefix_settings);
    fuzz_check(prefix.error.empty(), "the text before a fault has a fault");
    fuzz_check(same_steps(prefix.steps, parsed.steps) && prefix.notes == parsed.notes,
               "the steps before a fault differ from the text before it");
    fuzz_check(same_settings(prefix_settings, settings),
               "the settings at a fault differ from the text before it");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MusicSettings settings;
    // With <=, empty input and the end after a last line feed still give one empty string: "A\n"
    // checks "A", then "" at 2, and stops at 3.
    for (std::size_t at = 0; at <= text.size();) {
        // Without a further line feed find gives npos; min brings it down to the size, as npos + 1
        // would wrap to 0 and start over.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        check_string(text.substr(at, end - at), settings);
        at = end + 1;
    }
    return 0;
}
