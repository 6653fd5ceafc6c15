/*
 * Reads a script one line at a time into ScriptCommand values, and writes keys, times and odd text
 * back in the form a script or a message uses. parse_script_line is the way in: it clears the
 * error, and parse_command then cuts off the command word and hands its arguments to the parsers
 * for times, keys and names. Ordinary commands are tried first; in a recording, a word that is
 * none of them goes on to parse_recording_line. Success, an ignored line and failure are told
 * apart by the error's line number, so that number has to be non-zero for real lines.
 */
#include "hosts/scripts/script.h"

#include "hosts/scripts/recording_format.h"
#include "machine/input.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <map>

namespace {

constexpr std::int64_t ns_per_second = 1'000'000'000;

// True for empty text as well, so parse_seconds tests for missing digits separately.
bool all_digits(std::string_view text) {
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Given nine digits at most, which cannot overflow.
std::int64_t decimal(std::string_view digits) {
    std::int64_t value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

// A decimal number of seconds with at most nine decimals, as exact nanoseconds.
std::optional<std::int64_t> parse_seconds(std::string_view text, std::int64_t limit_seconds) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (whole.empty() || !all_digits(whole) || !all_digits(fraction) || fraction.size() > 9)
        return std::nullopt;
    if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
    // The length is tested first, so decimal never sees more than nine digits.
    if (whole.size() > 9 || decimal(whole) >= limit_seconds) return std::nullopt;
    std::int64_t ns = decimal(fraction);
    // Scales the fraction up to nanoseconds: for "1.5" the 5 is multiplied by ten eight times, to
    // 500000000, and the whole is 1500000000. No floating point is used, so nothing is rounded.
    for (std::size_t places = fraction.size(); places < 9; ++places) ns *= 10;
    return decimal(whole) * ns_per_second + ns;
}

// HH:MM:SS with an optional fraction of a second, or plain seconds since midnight.
std::optional<std::int64_t> parse_time_of_day(std::string_view text) {
    constexpr std::int64_t day = 86400;
    if (text.find(':') == std::string_view::npos) return parse_seconds(text, day);
    // The length test comes first, so that the fixed positions read here and in `two` exist.
    if (text.size() < 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
    auto two = [&](std::size_t at) -> int {
        if (!std::isdigit(static_cast<unsigned char>(text[at])) ||
            !std::isdigit(static_cast<unsigned char>(text[at + 1])))
            return -1;
        return (text[at] - '0') * 10 + (text[at + 1] - '0');
    };
    int hours = two(0), minutes = two(3);
    auto seconds = parse_seconds(text.substr(6), 60);
    // A pair that is not two digits arrives as -1 and falls to the same range tests. As an
    // example, 13:05:09.25 is 47109.25 seconds, or 47109250000000 nanoseconds.
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || !seconds) return std::nullopt;
    return (hours * 3600LL + minutes * 60LL) * ns_per_second + *seconds;
}

// Every key a script can name besides the printable characters, which name themselves.
const std::map<std::string, ScriptKey, std::less<>>& named_keys() {
    // Built once, at the first call. The transparent comparison std::less<> lets key_named search
    // with a string_view without making a string.
    static const std::map<std::string, ScriptKey, std::less<>> named = [] {
        std::map<std::string, ScriptKey, std::less<>> keys = {
            {"Up", {true, extended_key(scan_up)}},
            {"Down", {true, extended_key(scan_down)}},
            {"Left", {true, extended_key(scan_left)}},
            {"Right", {true, extended_key(scan_right)}},
            {"KP5", {true, extended_key(scan_keypad_centre)}},
            {"Home", {true, extended_key(scan_home)}},
            {"PgUp", {true, extended_key(scan_page_up)}},
            {"End", {true, extended_key(scan_end)}},
            {"PgDn", {true, extended_key(scan_page_down)}},
            {"Ins", {true, extended_key(scan_insert)}},
            {"Del", {true, extended_key(scan_delete)}},
            {"Enter", {true, "\r"}},
            {"Backspace", {true, "\b"}},
            {"Tab", {true, "\t"}},
            {"Escape", {true, "\x1b"}},
            {"Space", {true, " "}},
            {"Shift", {false, ""}},
            {"Ctrl", {false, ""}},
            {"Alt", {false, ""}},
        };
        // Counts on the scan codes of F1 to F10 following one another without a gap.
        for (int n = 1; n <= 10; ++n)
            keys["F" + std::to_string(n)] = {true, extended_key(scan_f1 + n - 1)};
        return keys;
    }();
    return named;
}

// Case matters: "a" and "A" are different keys, and "up" is unknown while "Up" is a key. The blank
// does not name itself, since names are separated by white space; it is written Space.
std::optional<ScriptKey> key_named(std::string_view name) {
    if (name.size() == 1 && name[0] > ' ' && name[0] <= '~')
        return ScriptKey{true, std::string(name)};
    auto found = named_keys().find(name);
    if (found == named_keys().end()) return std::nullopt;
    return found->second;
}

// Output names become file names in the output folder, so they may not reach outside it.
bool good_name(std::string_view name) {
    // Neither kind of slash is among the allowed characters, and refusing a dot in front rules out
    // "." and ".." as names.
    if (name.empty() || name.size() > 100 || name[0] == '.' || name[0] == '-') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

// Cuts the next word off the front of `rest` as a stream reads a word in the classic locale:
// white space before it skipped, the word running up to the next. Empty when none is left.
std::string_view next_word(std::string_view& rest) {
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t start = 0;
    while (start < rest.size() && blank(rest[start])) ++start;
    std::size_t end = start;
    while (end < rest.size() && !blank(rest[end])) ++end;
    const std::string_view word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return word;
}

// Returns nothing both for a line to ignore, empty or beginning with '#', and for a wrong one;
// only the latter sets `error`.
std::optional<ScriptCommand> parse_command(std::string_view text, int line, ScriptError& error,
                                           bool recording) {
    // Lets scripts with CR LF line ends work. Without it, "type" would refuse the carriage return
    // as unprintable.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos || text[first] == '#') return std::nullopt;
    text.remove_prefix(first);

    auto fail = [&](std::string message) {
        error = {line, std::move(message)};
        return std::nullopt;
    };
    std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    ScriptCommand command;
    command.line = line;

    // Handled before any splitting into words, because blanks count here: everything after the one
    // blank behind "type" is typed, further and trailing blanks included. A '#' in it is typed as
    // well.
    if (word == "type") {
        command.kind = ScriptCommand::Kind::type;
        const std::string_view typed =
            blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
        command.keys.reserve(typed.size());
        for (char c : typed) {
            if (c < ' ' || c > '~')
                return fail("type takes printable ASCII characters only, not " +
                            script_quoted(std::string_view(&c, 1)));
            command.keys.push_back({true, std::string(1, c)});
        }
        return command;
    }

    std::string_view rest = text.substr(word.size());
    const std::string_view arg = next_word(rest);
    // Looks for a second word in a copy, so `rest` stays where it was. It fills in the error
    // itself, and the callers just return nothing.
    auto one_argument = [&](const char* what) {
        std::string_view after = rest;
        if (!arg.empty() && next_word(after).empty()) return true;
        error = {line, std::string(word) + " takes one " + what};
        return false;
    };

    if (word == "start") {
        if (!one_argument("time of day (HH:MM:SS.hh or seconds)")) return std::nullopt;
        auto ns = parse_time_of_day(arg);
        if (!ns)
            return fail("bad time of day " + script_quoted(arg) +
                        " (HH:MM:SS.hh or seconds below 86400)");
        command.kind = ScriptCommand::Kind::start;
        command.ns = *ns;
    } else if (word == "wait") {
        if (!one_argument("number of seconds")) return std::nullopt;
        auto ns = parse_seconds(arg, script_limits.longest_wait_seconds);
        if (!ns)
            return fail("bad number of seconds " + script_quoted(arg) + " (below " +
                        std::to_string(script_limits.longest_wait_seconds) +
                        ", with at most nine decimals)");
        // The kind is not set here, so a wait keeps the one a fresh ScriptCommand has.
        command.ns = *ns;
    } else if (word == "press") {
        if (arg.empty()) return fail("press needs at least one key");
        command.kind = ScriptCommand::Kind::press;
        // All keys of the line go into one command in the order written; one unknown name refuses
        // the whole line.
        for (std::string_view name = arg; !name.empty(); name = next_word(rest)) {
            auto key = key_named(name);
            if (!key) return fail("unknown key " + script_quoted(name));
            command.keys.push_back(*key);
        }
    } else if (word == "shot" || word == "text" || word == "state") {
        if (!one_argument("name")) return std::nullopt;
        if (!good_name(arg))
            return fail("bad name " + script_quoted(arg) +
                        " (letters, digits, '.', '_' and '-', not first '.' or '-')");
        command.kind = word == "shot"   ? ScriptCommand::Kind::shot
                       : word == "text" ? ScriptCommand::Kind::text
                                        : ScriptCommand::Kind::state;
        command.name = arg;
    } else if (recording) {
        // Passes the text right after the command word and not `rest`, from which the first
        // argument has already been cut.
        std::optional<ScriptCommand> own =
            parse_recording_line(word, text.substr(word.size()), line, error);
        // No command and no error means the word is not a recording's either. An error already set
        // is kept, as it says more.
        if (!own && error.line == 0) return fail("unknown command " + script_quoted(word));
        return own;
    } else {
        return fail("unknown command " + script_quoted(word));
    }
    return command;
}

} // namespace

// Makes any bytes visible on one line of a message. Taking them as unsigned char keeps a high byte
// to two hexadecimal digits: 0xe9 is shown as \xe9, which with its terminating zero fills the five
// places of `escape`.
std::string script_quoted(std::string_view text) {
    std::string shown = "'";
    for (unsigned char c : text) {
        if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c < ' ' || c > '~') {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            shown += escape;
        } else {
            shown += char(c);
        }
    }
    return shown + "'";
}

// The way back from a key's bytes to its name in a script. An empty key answers Shift, a printable
// character is its own name, and the rest, the blank included, are searched for in the table. The
// result is empty when no name fits.
std::string script_key_name(std::string_view key) {
    if (key.empty()) return "Shift";
    if (key.size() == 1 && key[0] > ' ' && key[0] <= '~') return std::string(key);
    for (const auto& [name, named] : named_keys())
        if (named.gives_key && named.key == key) return name;
    return {};
}

// Writes all nine decimals, trailing zeros too, since parse_checkpoint_time accepts no fewer:
// 1500000000 becomes 1.500000000. It expects a time that is not negative, because the remainder
// would carry a minus sign of its own.
std::string script_seconds(std::int64_t ns) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%09lld", static_cast<long long>(ns / 1'000'000'000),
                  static_cast<long long>(ns % 1'000'000'000));
    return text;
}

// True with an empty `command` means the line held nothing to do, so test `command` before using
// it. The error's line is cleared first, or one left from an earlier line would make a good line
// fail.
bool parse_script_line(std::string_view text, int line, std::optional<ScriptCommand>& command,
                       ScriptError& error, bool recording) {
    error.line = 0;
    command = parse_command(text, line, error, recording);
    return error.line == 0;
}
