/*
 * Turns the text of a script into commands and hands them out in order. parse_script_line checks
 * one line, and read_command goes on past blank lines and comments to the next command. open has
 * to come before next and start_time_of_day: it takes a leading start command and queues the
 * others, the whole script when reading ahead, otherwise one command at most. next empties that
 * queue first, then reads on from the stream, or reports the end if everything was read ahead.
 */
#include "platform/headless/script.h"

#include "platform/input.h"

#include <cctype>
#include <map>
#include <sstream>

namespace {

constexpr std::int64_t ns_per_second = 1'000'000'000;
constexpr std::int64_t longest_wait_seconds = 10'000'000;

// A decimal number of seconds with at most nine decimals, as exact nanoseconds.
std::optional<std::int64_t> parse_seconds(const std::string& text, std::int64_t limit_seconds) {
    std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    auto digits = [](const std::string& s) {
        for (char c : s)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        return true;
    };
    if (whole.empty() || !digits(whole) || !digits(fraction) || fraction.size() > 9)
        return std::nullopt;
    if (point != std::string::npos && fraction.empty()) return std::nullopt;
    // The length is tested first, so stoll sees at most nine digits and cannot overflow. The limit
    // itself is refused: below a limit of 60, 59.999999999 passes and 60 does not.
    if (whole.size() > 9 || std::stoll(whole) >= limit_seconds) return std::nullopt;
    std::int64_t ns = std::stoll(whole) * ns_per_second;
    // Padding on the right gives the digits their place: in 1.05 the fraction 05 becomes
    // 050000000, which is 50,000,000 ns, and the result is 1,050,000,000.
    fraction.resize(9, '0');
    return ns + std::stoll(fraction);
}

// HH:MM:SS with an optional fraction of a second, or plain seconds since midnight.
std::optional<std::int64_t> parse_time_of_day(const std::string& text) {
    constexpr std::int64_t day = 86400;
    if (text.find(':') == std::string::npos) return parse_seconds(text, day);
    if (text.size() < 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
    auto two = [&](std::size_t at) -> int {
        if (!std::isdigit(static_cast<unsigned char>(text[at])) ||
            !std::isdigit(static_cast<unsigned char>(text[at + 1])))
            return -1;
        return (text[at] - '0') * 10 + (text[at + 1] - '0');
    };
    // A pair that is not two digits comes back as -1 and is refused by the range check below.
    // 01:02:03.5 gives 1, 2 and 3.5 seconds, in all 3,723,500,000,000 ns.
    int hours = two(0), minutes = two(3);
    auto seconds = parse_seconds(text.substr(6), 60);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || !seconds) return std::nullopt;
    return (hours * 3600LL + minutes * 60LL) * ns_per_second + *seconds;
}

// Every key a script can name besides the printable characters, which name themselves.
const std::map<std::string, ScriptKey>& named_keys() {
    static const std::map<std::string, ScriptKey> named = [] {
        std::map<std::string, ScriptKey> keys = {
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
        // Counts on the scan codes of F1 to F10 following one another: F10 is scan_f1 + 9.
        for (int n = 1; n <= 10; ++n)
            keys["F" + std::to_string(n)] = {true, extended_key(scan_f1 + n - 1)};
        return keys;
    }();
    return named;
}

std::optional<ScriptKey> key_named(const std::string& name) {
    // A space is left out because a press line is split at blanks, so it goes by its name. A digit
    // is the character: 5 and KP5 are different keys.
    if (name.size() == 1 && name[0] > ' ' && name[0] <= '~') return ScriptKey{true, name};
    auto found = named_keys().find(name);
    if (found == named_keys().end()) return std::nullopt;
    return found->second;
}

// Output names become file names in the output folder, so they may not reach outside it.
bool good_name(const std::string& name) {
    if (name.empty() || name.size() > 100 || name[0] == '.' || name[0] == '-') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

// Gives nothing for a blank line, a comment and an error alike; only an error fills in the error,
// which is how parse_script_line tells them apart.
std::optional<ScriptCommand> parse_command(const std::string& raw, int line, ScriptError& error) {
    std::string text = raw;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos || text[first] == '#') return std::nullopt;
    text.erase(0, first);

    auto fail = [&](std::string message) {
        error = {line, std::move(message)};
        return std::nullopt;
    };
    std::size_t blank = text.find(' ');
    const std::string word = text.substr(0, blank);
    ScriptCommand command{ScriptCommand::Kind::wait, line, 0, {}, {}};

    if (word == "type") {
        command.kind = ScriptCommand::Kind::press;
        // Everything after the first space is typed as it stands, further spaces included: with
        // two spaces before an x, the keys are a space and x. The word alone gives a command
        // without keys.
        const std::string typed = blank == std::string::npos ? "" : text.substr(blank + 1);
        for (char c : typed) {
            // Where char is signed, bytes above 127 are negative and fail the first test;
            // elsewhere they fail the second.
            if (c < ' ' || c > '~') return fail("type takes printable ASCII characters only");
            command.keys.push_back({true, std::string(1, c)});
        }
        return command;
    }

    std::istringstream words(text.substr(word.size()));
    std::vector<std::string> args;
    for (std::string arg; words >> arg;) args.push_back(arg);
    auto one_argument = [&](const char* what) {
        if (args.size() == 1) return true;
        error = {line, word + " takes one " + what};
        return false;
    };

    if (word == "start") {
        if (!one_argument("time of day (HH:MM:SS.hh or seconds)")) return std::nullopt;
        auto ns = parse_time_of_day(args[0]);
        if (!ns)
            return fail("bad time of day '" + args[0] + "' (HH:MM:SS.hh or seconds below 86400)");
        command.kind = ScriptCommand::Kind::start;
        command.ns = *ns;
    } else if (word == "wait") {
        if (!one_argument("number of seconds")) return std::nullopt;
        auto ns = parse_seconds(args[0], longest_wait_seconds);
        if (!ns) return fail("bad number of seconds '" + args[0] + "'");
        command.ns = *ns;
    } else if (word == "press") {
        if (args.empty()) return fail("press needs at least one key");
        command.kind = ScriptCommand::Kind::press;
        for (const std::string& name : args) {
            auto key = key_named(name);
            if (!key) return fail("unknown key '" + name + "'");
            command.keys.push_back(*key);
        }
    } else if (word == "shot" || word == "text" || word == "state") {
        if (!one_argument("name")) return std::nullopt;
        if (!good_name(args[0]))
            return fail("bad name '" + args[0] +
                        "' (letters, digits, '.', '_' and '-', not first '.' or '-')");
        command.kind = word == "shot"   ? ScriptCommand::Kind::shot
                       : word == "text" ? ScriptCommand::Kind::text
                                        : ScriptCommand::Kind::state;
        command.name = args[0];
    } else {
        return fail("unknown command '" + word + "'");
    }
    return command;
}

} // namespace

// The reverse of key_named, except that Shift, Ctrl and Alt alone give no key to tell them apart
// by and so share one name.
std::string script_key_name(std::string_view key) {
    if (key.empty()) return "Shift";
    if (key.size() == 1 && key[0] > ' ' && key[0] <= '~') return std::string(key);
    for (const auto& [name, named] : named_keys())
        if (named.gives_key && named.key == key) return name;
    return {};
}

bool parse_script_line(const std::string& text, int line, std::optional<ScriptCommand>& command,
                       ScriptError& error) {
    // Zero marks a line without an error, so callers have to number lines from 1.
    error.line = 0;
    command = parse_command(text, line, error);
    return error.line == 0;
}

// For a file, owned keeps alive the stream that in refers to; for standard input it is null.
ScriptSource::ScriptSource(std::unique_ptr<std::istream> owned, std::istream& in, bool read_ahead)
    : owned_(std::move(owned)), in_(in), read_ahead_(read_ahead) {}

bool ScriptSource::read_command(std::optional<ScriptCommand>& command, ScriptError& error) {
    command.reset();
    for (std::string text; !command && std::getline(in_, text);)
        if (!parse_script_line(text, ++line_, command, error)) return false;
    // The stream has ended: success without a command is how callers see the end of the script.
    if (!command) return true;
    // first_ changes only when a command is read, so blank lines and comments may stand before
    // start.
    if (command->kind == ScriptCommand::Kind::start && !first_) {
        error = {command->line, "start may only be the first command"};
        return false;
    }
    first_ = false;
    return true;
}

bool ScriptSource::open(ScriptError& error) {
    std::optional<ScriptCommand> command;
    // Standard input goes round once, enough to learn the start time, and waits here until its
    // first command arrives. A file is read to its end, unless a wrong line stops it.
    do {
        if (!read_command(command, error)) return false;
        if (!command) break;
        if (command->kind == ScriptCommand::Kind::start)
            start_ns_ = command->ns;
        else
            pending_.push_back(std::move(*command));
    } while (read_ahead_);
    return true;
}

bool ScriptSource::next(std::optional<ScriptCommand>& command, ScriptError& error) {
    if (!pending_.empty()) {
        command = std::move(pending_.front());
        pending_.pop_front();
        return true;
    }
    // After reading ahead, an empty queue is the end of the script, so only a script read line by
    // line can still fail here.
    if (read_ahead_) {
        command.reset();
        return true;
    }
    return read_command(command, error);
}
