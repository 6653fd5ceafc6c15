#include "app/settings_file.h"
#include "app/xdg_folders.h"

#include "app/settings_text.h"
#include "hosts/make_folders.h"
#include "machine/file_lock.h"
#include "store/data_files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Each key once, commented out at its default, so that the first change of a key takes its
// place and the file reads as a list of what can be set.
const char* const default_settings =
    "# TUNDO's settings, kept from one game to the next. Each line is key = value, and # starts\n"
    "# a comment; the game keeps your comments and lines when it writes here. An option given on\n"
    "# the command line (tundo --help) wins over the line of this file.\n"
    "\n"
    "# Start on the whole screen (true) or in a window (false); Alt+Enter or F11 switches.\n"
    "# fullscreen = false\n"
    "\n"
    "# The window's size at the start, 1 to 8 times 640 x 480. Left out: the largest that fits\n"
    "# the desktop, up to 3.\n"
    "# scale = 3\n"
    "\n"
    "# Fill the window at any size, filtered, rather than at whole-number scales only.\n"
    "# smooth = false\n"
    "\n"
    "# The sound's volume, 0 to 100.\n"
    "# volume = 50\n"
    "\n"
    "# No sound at all. (At a stop the game's own S key turns its sound off and on.)\n"
    "# mute = false\n"
    "\n"
    "# Stop the game while its window is minimised or another window has the keyboard.\n"
    "# pause_when_inactive = true\n"
    "\n"
    "# Keys that steer the snake as well as the arrows, by their names (W, Keypad 8, Space; in\n"
    "# any case). Not the keys the game or the window reads for something else: H, P, S, C and\n"
    "# Q at a stop, Y and N for its questions, the digits, the keypad's too, Return, Keypad\n"
    "# Enter, Escape and Backspace for its prompts, F11 and F12, nor another turn's arrow.\n"
    "# So W A S D cannot be, S being the sound, but W A X D can:\n"
    "# turn_up = W\n"
    "# turn_down = X\n"
    "# turn_left = A\n"
    "# turn_right = D\n";

// Long enough for another copy of the game to finish its own change.
constexpr std::chrono::seconds lock_patience{1};

// The line of `key` in the file: its own, else the first that has it commented out.
std::optional<std::size_t> place_of(const std::vector<TextLine>& lines, std::string_view key) {
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const SettingLine line = setting_line(lines[n].text);
        if (line.kind == LineKind::setting && line.key == key) return n;
    }
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string_view text = lines[n].text;
        const std::size_t hash = text.find('#');
        if (hash == text.npos || setting_line(text.substr(0, hash)).kind != LineKind::empty)
            continue;
        const SettingLine line = setting_line(text.substr(hash + 1));
        if (line.kind == LineKind::setting && line.key == key) return n;
    }
    return std::nullopt;
}

// `key = value` over `old`, keeping the indent and the comment after the value of a setting's
// line.
std::string written_line(const std::string& old, const std::string& key, const std::string& value) {
    const std::string setting = key + " = " + value;
    const SettingLine line = setting_line(old);
    if (line.kind != LineKind::setting) return setting;
    return old.substr(0, old.find_first_not_of(setting_blanks)) + setting +
           old.substr(line.value_end);
}

// Lines added end as the file's last ended, so that a file kept with CR LF stays so.
std::string line_end_of(const std::vector<TextLine>& lines) {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (!line->end.empty()) return line->end == "\r" ? "\r\n" : line->end;
    return "\n";
}

// A change written as one line reads back as that key and value.
bool fits_a_line(const std::string& key, const std::string& value) {
    const std::string text = key + " = " + value;
    const SettingLine line = setting_line(text);
    return text.find_first_of("\r\n") == text.npos && line.kind == LineKind::setting &&
           line.key == key && line.value == value;
}

} // namespace

bool remember_settings(const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& changes,
                       std::string& reason) {
    // settings_file_path gives none without a home folder.
    if (path.empty()) {
        reason = "no home folder to keep it in";
        return false;
    }
    for (const auto& [key, value] : changes) {
        if (fits_a_line(key, value)) continue;
        reason = "cannot write '" + key + " = " + value + "' as one line";
        return false;
    }
    // A settings file kept elsewhere through a symbolic link, with the rest of one's dotfiles
    // say, is rewritten where it is, and the link stays.
    const fs::path file = file_behind_links(path);
    if (const int error = make_folders(file.parent_path())) {
        reason = failure_in_words(error);
        return false;
    }
    const FileLock lock((file.parent_path() / data_lock_file).c_str(), lock_patience);
    if (lock.error() != 0) {
        reason = failure_in_words(lock.error());
        return false;
    }
    const SettingsBytes now = read_settings_bytes(file);
    // A file that is there but cannot be read is never written over: its lines would be lost.
    if (!now.failure.empty()) {
        reason = now.failure;
        return false;
    }
    const std::string old_text = now.found ? now.text : default_settings;
    std::vector<TextLine> lines = split_lines(old_text);
    const std::vector<LineProblem> before = read_settings(old_text).problems;
    std::vector<int> changed;
    for (const auto& [key, value] : changes) {
        std::optional<std::size_t> place = place_of(lines, key);
        if (!place) {
            const std::string end = line_end_of(lines);
            if (!lines.empty() && !lines.back().end.ends_with('\n')) lines.back().end = end;
            lines.push_back({"", end});
            place = lines.size() - 1;
        }
        lines[*place].text = written_line(lines[*place].text, key, value);
        changed.push_back(int(*place) + 1);
    }
    const std::string text = joined_lines(lines);
    // A change the file would refuse, or one that makes it refuse a line it took before.
    for (const LineProblem& problem : read_settings(text).problems) {
        if (std::ranges::find(changed, problem.line) == changed.end() &&
            std::ranges::find(before, problem) != before.end())
            continue;
        reason = problem.message;
        return false;
    }
    int error = 0;
    if (!write_whole_file(file, file.string() + ".tmp", text, error)) {
        reason = failure_in_words(error);
        return false;
    }
    return true;
}
