// What the reading of the settings file and its rewrite share: the file's bytes, its lines, one
// line read as a setting, and the whole text read with the reasons for every line refused.
#pragma once

#include "app/settings_file.h"

#include <string>
#include <string_view>
#include <vector>

// Blanks round a key, a value and a comment.
inline constexpr std::string_view setting_blanks = " \t";

// The file as found at a path: `found` false when there is none; otherwise its bytes, or why
// they cannot be read, in a few words.
struct SettingsBytes {
    bool found = false;
    std::string text;
    std::string failure;
};

SettingsBytes read_settings_bytes(const std::string& path);

// A line of the file and how it ends: "\n", "\r\n"; for the last line also nothing, or "\r"
// when the file was cut short in the middle of a CR LF.
struct TextLine {
    std::string text;
    std::string end;
};

std::vector<TextLine> split_lines(std::string_view text);
std::string joined_lines(const std::vector<TextLine>& lines);

enum class LineKind { empty, setting, malformed };

// A line read as `key = value`, the views into its text. Blank lines and comments are empty; a
// line with something before its comment but no key and '=' is malformed.
struct SettingLine {
    LineKind kind = LineKind::empty;
    std::string_view key;
    std::string_view value;
    std::size_t value_end = 0; // the blanks and the comment after the value start here
};

SettingLine setting_line(std::string_view text);

// A line refused, by its number from 1, and why.
struct LineProblem {
    int line;
    std::string message;

    bool operator==(const LineProblem&) const = default;
};

struct SettingsRead {
    SettingsFile settings;
    std::vector<LineProblem> problems;
};

// Every line of `text` that is good applies; a key given again is refused on its later line.
SettingsRead read_settings(std::string_view text);
