/*
 * Turns the settings text into values and a list of refused lines. read_settings splits the text,
 * has setting_line cut each line into key and value, and passes each setting to apply_setting,
 * which finds the key in a table or among the turns and converts its value. A refusal travels back
 * as a message, and no message means the line applied. The records of which line gave which key
 * live for one read and make the order of lines count: of two that clash, the later is refused.
 */
#include "app/settings_text.h"

#include "hosts/sdl/window_backend.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(setting_blanks);
    // An empty view at the end of the text rather than a default one, so it still points into the
    // caller's text.
    if (first == text.npos) return text.substr(text.size());
    return text.substr(first, text.find_last_not_of(setting_blanks) - first + 1);
}

std::string_view before_comment(std::string_view text) {
    return text.substr(0, text.find('#'));
}

// The cast matters where char is signed: bytes of UTF-8 letters would be negative there and count
// as below the space.
bool is_control(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < ' ' || byte == 0x7f;
}

// A value as a message quotes it: control bytes as \xNN, and a long one cut short.
std::string quoted(std::string_view text) {
    constexpr std::size_t longest = 40;
    std::size_t cut = std::min(text.size(), longest);
    // Steps back over UTF-8 continuation bytes so that no character is split. If byte 40 continues
    // a character begun at byte 39, the cut moves to 39 and the whole character is left out.
    while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80)
        --cut;
    std::string shown = "'";
    for (const char c : text.substr(0, cut)) {
        if (!is_control(c)) {
            shown += c;
            continue;
        }
        // A backslash, an x, two digits and the closing null: a tab becomes \x09.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
        shown += escaped;
    }
    return shown + (cut < text.size() ? "...'" : "'");
}

bool same_letters(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Nothing means the text is neither word, which the caller must keep apart from false.
std::optional<bool> switch_value(std::string_view text) {
    for (const char* on : {"true", "yes", "on", "1"})
        if (same_letters(text, on)) return true;
    for (const char* off : {"false", "no", "off", "0"})
        if (same_letters(text, off)) return false;
    return std::nullopt;
}

// The whole text must be the number. "3x" stops before its end, an empty text or "+3" does not
// parse, and a value too large for int gives an error; "-1" parses and then falls to the range
// check. Both bounds are allowed values.
std::optional<int> whole_number(std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest ||
        value > highest)
        return std::nullopt;
    return value;
}

// Pairs a key with the member it sets, so a further on-off setting needs only a row in the table:
// known_setting and apply_setting both walk it.
struct Switch {
    const char* key;
    std::optional<bool> SettingsFile::*member;
};

constexpr Switch switches[] = {
    {"fullscreen", &SettingsFile::fullscreen},
    {"smooth", &SettingsFile::smooth},
    {"mute", &SettingsFile::mute},
    {"pause_when_inactive", &SettingsFile::pause_when_inactive},
};

struct Number {
    const char* key;
    std::optional<int> SettingsFile::*member;
    int lowest;
    int highest;
};

constexpr Number numbers[] = {
    {"scale", &SettingsFile::scale, 1, largest_window_scale},
    {"volume", &SettingsFile::volume, 0, loudest_volume},
};

// By Turn; the file's keys are turn_up and so on.
constexpr const char* turn_names[] = {"up", "down", "left", "right"};
// Indexed by Turn like turn_names, so the two must keep the same order: 2 is "left" and SDLK_LEFT.
constexpr SDL_Keycode arrows[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};

// The keys the game reads while the snake stands or asks a question in a level, and those the
// window keeps for itself.
struct OwnKey {
    SDL_Keycode key;
    const char* use;
};

constexpr OwnKey own_keys[] = {
    {SDLK_h, "is the game's own key for a heart"},
    {SDLK_p, "is the game's own key for the pause"},
    {SDLK_s, "is the game's own key for the sound"},
    {SDLK_c, "is the game's own key for conceding the level"},
    {SDLK_q, "is the game's own key for quitting"},
    {SDLK_y, "answers the game's questions"},
    {SDLK_n, "answers the game's questions"},
    {SDLK_RETURN, "ends the lines the game asks for"},
    {SDLK_KP_ENTER, "ends the lines the game asks for"},
    {SDLK_BACKSPACE, "rubs out in the lines the game asks for"},
    {SDLK_ESCAPE, "is kept for the game's prompts"},
    {SDLK_F11, "is the window's own key for the whole screen"},
    {SDLK_F12, "is the window's own key for screenshots"},
};

// What `key` is already for, when it is something other than the turn of `turn`.
std::optional<std::string> other_use(std::size_t turn, SDL_Keycode key) {
    for (const OwnKey& own : own_keys)
        if (own.key == key) return own.use;
    // The keys of the table are looked up first; these ranges cover digits without a row for each.
    if (key >= SDLK_0 && key <= SDLK_9) return "types a digit, which the heart menu reads";
    // SDL numbers the keypad digits 1 to 9 and then 0, so the range from KP_1 to KP_0 takes in all
    // ten.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_0)
        return "types a digit, or is a cursor key without NumLock";
    // A turn may name its own arrow, which changes nothing; only the arrow of another turn is
    // refused.
    for (std::size_t other = 0; other < 4; ++other)
        if (other != turn && arrows[other] == key)
            return std::string("is the arrow that turns ") + turn_names[other];
    return std::nullopt;
}

// The key of a name as SDL gives it ("W", "Keypad 8", "Space", in any case), or nothing for a
// text that names no key.
std::optional<SDL_Keycode> named_key(std::string_view name) {
    // Must come before the call to SDL, which reads up to the first null byte: a name with a null
    // inside it would otherwise be taken for its first part.
    if (std::ranges::any_of(name, is_control)) return std::nullopt;
    const SDL_Keycode key = SDL_GetKeyFromName(std::string(name).c_str());
    if (key == SDLK_UNKNOWN) return std::nullopt;
    return key;
}

// Matches the exact spelling, so "Turn_Up" is no setting, though the words for true and false may
// be in any case.
std::optional<std::size_t> turn_of(std::string_view key) {
    for (std::size_t turn = 0; turn < 4; ++turn)
        if (key == std::string("turn_") + turn_names[turn]) return turn;
    return std::nullopt;
}

bool known_setting(std::string_view key) {
    return std::ranges::any_of(switches, [&](const Switch& s) { return key == s.key; }) ||
           std::ranges::any_of(numbers, [&](const Number& n) { return key == n.key; }) ||
           turn_of(key).has_value();
}

// The key of `name` for `turn` into `settings`, or why it is refused. `turn_lines` holds the
// line each turn's key was read from.
std::optional<std::string> apply_turn_key(std::size_t turn, std::string_view name, int number,
                                          std::array<int, 4>& turn_lines, SettingsFile& settings) {
    const std::optional<SDL_Keycode> key = named_key(name);
    if (!key)
        return std::string("turn_") + turn_names[turn] +
               " takes a key's name (W, Keypad 8, Space), not " + quoted(name);
    // Copied at once, because SDL may reuse the buffer behind the name at its next call. The
    // messages then show SDL's spelling, "W" for a file's "w".
    const std::string known_as = SDL_GetKeyName(*key);
    const std::string stays = std::string("; ") + turn_names[turn] + " stays on the arrow";
    if (const std::optional<std::string> use = other_use(turn, *key))
        return known_as + " " + *use + stays;
    for (std::size_t other = 0; other < 4; ++other)
        if (settings.turn_keys[other] == key)
            return known_as + " turns " + turn_names[other] + " already, on line " +
                   std::to_string(turn_lines[other]) + stays;
    // Stored only after every check, so a refused key stays free for a later turn to take.
    settings.turn_keys[turn] = key;
    turn_lines[turn] = number;
    return std::nullopt;
}

// One setting's line into `settings`, or why it is refused. `first_lines` holds the line each
// key was first given on.
std::optional<std::string> apply_setting(const SettingLine& line, int number,
                                         std::map<std::string, int, std::less<>>& first_lines,
                                         std::array<int, 4>& turn_lines, SettingsFile& settings) {
    const std::string key(line.key);
    if (!known_setting(key)) return "unknown setting " + quoted(key);
    if (const auto [first, added] = first_lines.try_emplace(key, number); !added)
        return key + " is given already on line " + std::to_string(first->second);
    for (const Switch& s : switches) {
        if (key != s.key) continue;
        // A value that does not convert leaves the member empty, as if the file had not named it.
        // Nothing earlier is lost, since this is the first line with the key.
        settings.*s.member = switch_value(line.value);
        if (!(settings.*s.member)) return key + " takes true or false, not " + quoted(line.value);
        return std::nullopt;
    }
    for (const Number& n : numbers) {
        if (key != n.key) continue;
        settings.*n.member = whole_number(line.value, n.lowest, n.highest);
        if (!(settings.*n.member))
            return key + " takes a whole number from " + std::to_string(n.lowest) + " to " +
                   std::to_string(n.highest) + ", not " + quoted(line.value);
        return std::nullopt;
    }
    // known_setting let the key in and neither table held it, so it is one of the turns and
    // turn_of has a value.
    return apply_turn_key(*turn_of(key), line.value, number, turn_lines, settings);
}

} // namespace

// "a\r\nb" gives "a" ending in "\r\n" and "b" ending in nothing. A newline at the very end starts
// no further line, and an empty text has no lines.
std::vector<TextLine> split_lines(std::string_view text) {
    std::vector<TextLine> lines;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        std::string end = newline == text.npos ? "" : "\n";
        // Only a carriage return at the end of the line belongs to the ending; one in the middle
        // stays in the text.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
            end.insert(0, "\r");
        }
        lines.push_back({std::string(line), end});
        text.remove_prefix(newline == text.npos ? text.size() : newline + 1);
    }
    return lines;
}

// Undoes split_lines byte for byte, since each line keeps its own ending.
std::string joined_lines(const std::vector<TextLine>& lines) {
    std::string text;
    for (const TextLine& line : lines) text += line.text + line.end;
    return text;
}

// The views point into `text`, which must outlive the result.
SettingLine setting_line(std::string_view text) {
    const std::string_view content = before_comment(text);
    SettingLine line;
    if (content.find_first_not_of(setting_blanks) == content.npos) return line;
    const std::size_t equals = content.find('=');
    if (equals != content.npos) line.key = trimmed(content.substr(0, equals));
    // Catches both a line without '=' and one with nothing before it. Returning here also keeps
    // `equals` from being used below when none was found.
    if (line.key.empty()) {
        line.kind = LineKind::malformed;
        return line;
    }
    line.kind = LineKind::setting;
    // Divides at the first '=', so any later one is part of the value. An empty value is still a
    // setting; the conversion of the value refuses it.
    line.value = trimmed(content.substr(equals + 1));
    // In "scale = 3 # big" the '=' is at 6 and the value at 8, so this gives 9, where " # big"
    // begins. With no value it is the place just after the '='.
    line.value_end = line.value.empty()
                         ? equals + 1
                         : std::size_t(line.value.data() - text.data()) + line.value.size();
    return line;
}

SettingsRead read_settings(std::string_view text) {
    SettingsRead read;
    std::map<std::string, int, std::less<>> first_lines;
    // Zeros are placeholders: an entry is read only once the turn's key is set, and both are set
    // together.
    std::array<int, 4> turn_lines{};
    int number = 0;
    for (const TextLine& text_line : split_lines(text)) {
        // Counts blank lines and comments too, so the number is the one an editor shows.
        ++number;
        const SettingLine line = setting_line(text_line.text);
        std::optional<std::string> problem;
        if (line.kind == LineKind::malformed)
            problem =
                "expected key = value, not " + quoted(trimmed(before_comment(text_line.text)));
        else if (line.kind == LineKind::setting)
            problem = apply_setting(line, number, first_lines, turn_lines, read.settings);
        if (problem) read.problems.push_back({number, *problem});
    }
    return read;
}
