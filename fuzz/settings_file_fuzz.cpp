// The settings file read from any text: every setting it gives is one the file may hold, no key
// steers two ways, and the refused lines are named once each, in order, in one line each. Given a
// new scale by the game, the file keeps every line but the scale's as it was, perhaps with one more
// at its end, and reads the same but for the scale.
#include "app/settings_file.h"
#include "app/settings_text.h"
#include "fuzz/data_folder.h"
#include "fuzz/fuzz_check.h"
#include "hosts/sdl/window_backend.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool within(const std::optional<int>& value, int lowest, int highest) {
    return !value || (*value >= lowest && *value <= highest);
}

bool keys_apart(const SettingsFile& settings) {
    const SDL_Keycode arrows[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
    for (std::size_t turn = 0; turn < 4; ++turn) {
        const std::optional<SDL_Keycode> key = settings.turn_keys[turn];
        if (!key) continue;
        if (*key == SDLK_UNKNOWN) return false;
        for (std::size_t other = 0; other < 4; ++other)
            if (other != turn && (settings.turn_keys[other] == key || arrows[other] == *key))
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::vector<TextLine> lines = split_lines(input);
    fuzz_check(joined_lines(lines) == input, "lines that do not make the file again");
    const SettingsRead read = read_settings(input);
    int previous = 0;
    for (const LineProblem& problem : read.problems) {
        fuzz_check(problem.line > previous && std::size_t(problem.line) <= lines.size(),
                   "a refused line out of order or not in the file");
        fuzz_check(!problem.message.empty() && problem.message.find('\n') == std::string::npos,
                   "a message that is not one line");
        previous = problem.line;
    }
    fuzz_check(within(read.settings.scale, 1, largest_window_scale), "a scale out of range");
    fuzz_check(within(read.settings.volume, 0, loudest_volume), "a volume out of range");
    fuzz_check(keys_apart(read.settings), "a key that steers two ways, or no key");

    const int scale = 1 + int(size % largest_window_scale);
    const Rewritten after = rewritten("tundo.conf", input, [&]() -> std::optional<std::string> {
        std::string reason;
        if (remember_settings("tundo.conf", {{"scale", std::to_string(scale)}}, reason))
            return std::nullopt;
        return reason;
    });
    fuzz_check(!after.failure, "a rewrite that failed");
    fuzz_check(!after.others, "a file left behind by the rewrite");
    const std::vector<TextLine> lines_after = split_lines(after.text);
    fuzz_check(lines_after.size() == lines.size() || lines_after.size() == lines.size() + 1,
               "lines lost or more than one added");
    std::size_t changed = lines_after.size() - lines.size();
    for (std::size_t n = 0; n < lines.size() && n < lines_after.size(); ++n)
        changed += lines[n].text != lines_after[n].text;
    fuzz_check(changed <= 1, "a line other than the scale's written");
    const SettingsRead again = read_settings(after.text);
    SettingsFile expected = read.settings;
    expected.scale = scale;
    fuzz_check(again.settings == expected, "a setting other than the scale changed");
    for (const LineProblem& problem : again.problems)
        fuzz_check(std::ranges::find(read.problems, problem) != read.problems.end(),
                   "a line refused that was not before");
    return 0;
}
