/*
 * Turns a recording's header, data files, checkpoints and results into lines of text, and reads
 * such lines back under limits on length and characters. Reading starts in parse_recording_line or
 * read_header_line, goes through cut_word, which eats a line from its front, and ends in small
 * checkers for words, fields, times and digests. Writers and readers have to change together,
 * since a checkpoint line read into a ScriptCommand can be made a Checkpoint again and rewritten.
 * GameTally takes checkpoints one at a time, in the order of play, and keeps the figures of the
 * latest game.
 */
#include "hosts/scripts/recording_format.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// A digit's value is its position here: encoding indexes the string and decoding searches it, so
// the order of the characters is part of the format.
constexpr std::string_view base64_digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t longest_word = 64;

// Empty text is refused here, so callers need no check of their own for a missing word.
bool word_of(std::string_view text, std::size_t longest, bool (*allowed)(char)) {
    return !text.empty() && text.size() <= longest &&
           std::all_of(text.begin(), text.end(), allowed);
}

bool version_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '+' ||
           c == '-';
}

// Lower case only, so a field or option cannot appear under two spellings that differ in case.
bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// A blank would end the value and a double quote opens a quoted one, so neither may stand in a
// bare value. An equals sign may: a=b=c is the field a with the value b=c.
bool bare_value_char(char c) {
    return c > ' ' && c <= '~' && c != '"';
}

bool quoted_value_char(char c) {
    return c >= ' ' && c <= '~' && c != '"';
}

// Values go out exactly as stored. A quoted value therefore has to carry its own quotes, which is
// how parse_fields keeps it.
std::string fields_text(const CheckpointFields& fields) {
    std::string text;
    for (const auto& [name, value] : fields) text += " " + name + "=" + value;
    return text;
}

// Takes the next word off the front and leaves `rest` at the blank after it. Both searches give
// npos when nothing is found, which min turns into the end of the text, so an empty or blank
// `rest` yields an empty word. Only blanks separate; a tab stays in the word. The result views the
// caller's text and lives no longer than that.
std::string_view cut_word(std::string_view& rest) {
    const std::size_t start = std::min(rest.find_first_not_of(' '), rest.size());
    const std::size_t end = std::min(rest.find(' ', start), rest.size());
    const std::string_view word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return word;
}

// NAME=VALUE, the value a word or a double-quoted text, each separated by one blank or more.
bool parse_fields(std::string_view rest, CheckpointFields& fields, std::string& message) {
    for (;;) {
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        if (rest.empty()) return true;
        const std::size_t equals = rest.find('=');
        const std::string_view name = rest.substr(0, equals);
        // A stray word before a field is caught here too: in "a b=1" the name would be "a b", and
        // a blank is no name character. The message then quotes just the word "a".
        if (equals == std::string_view::npos || !word_of(name, 32, name_char)) {
            message = "bad field " + script_quoted(cut_word(rest)) + " (NAME=VALUE)";
            return false;
        }
        rest.remove_prefix(equals + 1);
        std::string_view value;
        if (!rest.empty() && rest[0] == '"') {
            // The search starts after the opening quote, so close - 1 is the length of the text
            // inside. For "AB" with its quotes, close is 3 and the length 2. After the closing
            // quote only a blank or the end of the line may follow.
            const std::size_t close = rest.find('"', 1);
            if (close == std::string_view::npos || close - 1 > longest_word ||
                !std::all_of(rest.begin() + 1, rest.begin() + std::ptrdiff_t(close),
                             quoted_value_char) ||
                (close + 1 < rest.size() && rest[close + 1] != ' ')) {
                message = "bad quoted value of " + std::string(name);
                return false;
            }
            // The quotes stay part of the value, so that writing the fields again gives the same
            // text and checkpoint_of_line can recognise a note.
            value = rest.substr(0, close + 1);
        } else {
            value = rest.substr(0, std::min(rest.find(' '), rest.size()));
            if (!word_of(value, longest_word, bare_value_char)) {
                message = "bad value of " + std::string(name);
                return false;
            }
        }
        rest.remove_prefix(value.size());
        // field_value finds the first match only, so a second field of the same name would
        // otherwise go unseen.
        if (field_value(fields, name)) {
            message = "the field " + std::string(name) + " is given twice";
            return false;
        }
        if (fields.size() == script_limits.most_fields) {
            message = "more than " + std::to_string(script_limits.most_fields) + " fields";
            return false;
        }
        fields.emplace_back(name, value);
    }
}

// Takes one to nine digits, a point and exactly nine decimals, the form script_seconds writes.
// With nine decimals, reading the digits straight through without the point gives nanoseconds:
// 12.500000000 becomes 12500000000. Eighteen digits at most fit in 64 bits.
std::optional<std::int64_t> parse_checkpoint_time(std::string_view text) {
    const std::size_t point = text.find('.');
    if (point == 0 || point == std::string_view::npos || point > 9 || text.size() - point != 10)
        return std::nullopt;
    std::int64_t ns = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == point) continue;
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        ns = ns * 10 + (text[i] - '0');
    }
    return ns;
}

// Sixteen digits of four bits each fill the 64 bits exactly. Upper case is refused because
// checkpoint_line writes lower case.
std::optional<std::uint64_t> parse_digest(std::string_view text) {
    if (text.size() != 16) return std::nullopt;
    std::uint64_t digest = 0;
    for (char c : text) {
        const std::size_t at = std::string_view("0123456789abcdef").find(c);
        if (at == std::string_view::npos) return std::nullopt;
        digest = digest << 4 | at;
    }
    return digest;
}

// Compares the shape only: a 'd' in the form stands for one digit, and every other character for
// itself.
bool date_form(std::string_view text) {
    constexpr std::string_view form = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != form.size()) return false;
    for (std::size_t i = 0; i < form.size(); ++i)
        if (form[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i]))
                           : text[i] != form[i])
            return false;
    return true;
}

} // namespace

std::string recording_header_text(const RecordingHeader& header,
                                  const std::vector<RecordedFile>& files) {
    std::string text = std::string(recording_magic) + " " + std::to_string(header.format) + "\n";
    text += "game " + header.game + "\nport " + header.port + "\noptions";
    for (const std::string& option : header.options) text += " " + option;
    text += "\ndate " + header.date + "\n";
    for (const RecordedFile& file : files) {
        // A file that did not exist is written as "none", with no block after it. An existing
        // empty file differs from it: its size is 0, and it has no block lines either.
        if (!file.bytes) {
            text += "file " + file.name + " none\n";
            continue;
        }
        text += "file " + file.name + " " + std::to_string(file.bytes->size()) + "\n";
        const std::string encoded = base64_encode(*file.bytes);
        // The line length is a multiple of four, so no base64 group is split and each line decodes
        // by itself. A file of 100 bytes encodes to 136 characters, giving lines of 76 and 60.
        for (std::size_t at = 0; at < encoded.size(); at += block_line_length)
            text += encoded.substr(at, block_line_length) + "\n";
    }
    return text;
}

// The digest is padded to 16 digits because parse_digest takes no other length; the buffer's 17th
// place is for the terminating zero. The note comes last, and an empty one is left out.
std::string checkpoint_line(const Checkpoint& checkpoint) {
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx",
                  static_cast<unsigned long long>(checkpoint.digest));
    std::string line = "checkpoint " + std::string(checkpoint_name(checkpoint.kind)) + " " +
                       script_seconds(checkpoint.ns) + " " + digest +
                       fields_text(checkpoint.fields);
    if (!checkpoint.note.empty()) line += " note=\"" + checkpoint.note + "\"";
    return line + "\n";
}

// The line must be a checkpoint line that parse_recording_line accepted: the kind's name is looked
// up again and used without a test. A quoted "note" field loses its quotes and becomes the note;
// other fields keep their order and their quotes.
Checkpoint checkpoint_of_line(const ScriptCommand& line) {
    Checkpoint checkpoint{*checkpoint_kind_named(line.name), {}, line.ns, line.digest, {}, {}};
    for (const auto& [name, value] : line.fields) {
        if (name == "note" && value.size() >= 2 && value.front() == '"')
            checkpoint.note = value.substr(1, value.size() - 2);
        else
            checkpoint.fields.emplace_back(name, value);
    }
    return checkpoint;
}

std::string result_line(int player, const CheckpointFields& fields) {
    return "result " + std::to_string(player) + fields_text(fields) + "\n";
}

std::string base64_encode(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = 0;
        // A short last group is filled up with zero bits. Its count of bytes gives count + 1
        // digits, the rest being '='. The single byte M (77) makes the digits 19 and 16, so TQ==.
        for (std::size_t i = 0; i < 3; ++i)
            group = group << 8 | (i < count ? static_cast<unsigned char>(bytes[at + i]) : 0);
        for (std::size_t i = 0; i < 4; ++i)
            text += i <= count ? base64_digits[group >> (18 - 6 * i) & 63] : '=';
    }
    return text;
}

// Appends to `bytes` and does not clear it, so a block can be gathered line by line. On false,
// groups before the bad one may already have been added, and the caller should not use the result.
bool base64_decode_line(std::string_view line, std::string& bytes) {
    if (line.empty() || line.size() % 4 != 0) return false;
    for (std::size_t at = 0; at < line.size(); at += 4) {
        std::uint32_t group = 0;
        int padding = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const char c = line[at + i];
            const std::size_t digit = base64_digits.find(c);
            // Padding ends the line's last group only, after two digits at least.
            if (c == '=' && at + 4 == line.size() && i >= 2 && (i == 3 || line[at + 3] == '=')) {
                ++padding;
                group <<= 6;
                continue;
            }
            // Once padding has begun, a digit can no longer follow it in the group.
            if (digit == std::string_view::npos || padding) return false;
            group = group << 6 | std::uint32_t(digit);
        }
        // Each padding character takes one byte off the group's three: TQ== has two, leaving only
        // the top byte, 77.
        for (int i = 0; i < 3 - padding; ++i) bytes += char(group >> (16 - 8 * i) & 0xff);
    }
    return true;
}

void GameTally::count(const Checkpoint& checkpoint) {
    switch (checkpoint.kind) {
    // A new game wipes everything counted before, names and final results included. The note is
    // stored after that, or the reset would erase it.
    case CheckpointKind::game_start:
        *this = GameTally{};
        from = checkpoint.note;
        break;
    case CheckpointKind::level_won:
        ++levels_won;
        break;
    case CheckpointKind::challenge_won:
        ++challenges_won;
        break;
    case CheckpointKind::bonus_stage:
        ++bonus_stages;
        break;
    case CheckpointKind::warp_zone:
        ++warp_zones;
        break;
    case CheckpointKind::game_over:
        if (game_readings().player_results) final_results = game_readings().player_results();
        break;
    case CheckpointKind::top_ten:
        // Players 1 and 2 use the slots of the same number. A later entry by the same player
        // replaces the earlier name.
        if (const std::string* player = field_value(checkpoint.fields, "player");
            player && (*player == "1" || *player == "2"))
            names[*player == "1" ? 1 : 2] = checkpoint.note;
        break;
    default:
        break;
    }
}

// Works on a copy, so the name fields added here do not pile up in the tally when it is called
// again. Names are joined at this point and not at the game over, so one entered on the top ten
// afterwards still appears.
std::vector<CheckpointFields> GameTally::results() const {
    std::vector<CheckpointFields> results;
    if (final_results)
        results = *final_results;
    else if (game_readings().player_results)
        results = game_readings().player_results();
    for (std::size_t n = 0; n < results.size(); ++n) {
        const std::optional<std::string>& name = n < 2 ? names[n + 1] : std::nullopt;
        // The quotes keep a player who entered none as a name apart from one who entered nothing.
        results[n].emplace_back("name", name ? "\"" + *name + "\"" : "none");
    }
    return results;
}

// The pointer leads into `fields` and holds only until that list is changed or destroyed.
const std::string* field_value(const CheckpointFields& fields, std::string_view name) {
    for (const auto& [named, value] : fields)
        if (named == name) return &value;
    return nullptr;
}

// An empty result has two meanings: with `error` untouched the word belongs to no recording line,
// with `error` set the line is wrong. The caller must clear the error's line first and pass a line
// number other than 0 to tell them apart.
std::optional<ScriptCommand> parse_recording_line(std::string_view word, std::string_view rest,
                                                  int line, ScriptError& error) {
    ScriptCommand command;
    command.kind = ScriptCommand::Kind::end;
    command.line = line;
    std::string message;
    auto fail = [&](std::string what) {
        error = {line, std::move(what)};
        return std::nullopt;
    };
    if (word == "end") {
        if (!cut_word(rest).empty()) return fail("end takes nothing after it");
        return command;
    }
    if (word == "checkpoint") {
        command.kind = ScriptCommand::Kind::checkpoint;
        const std::string_view kind = cut_word(rest);
        if (!checkpoint_kind_named(kind)) return fail("unknown checkpoint " + script_quoted(kind));
        command.name = kind;
        const std::string_view time = cut_word(rest);
        const std::optional<std::int64_t> ns = parse_checkpoint_time(time);
        if (!ns)
            return fail("bad checkpoint time " + script_quoted(time) +
                        " (seconds with nine decimals)");
        command.ns = *ns;
        const std::string_view digest = cut_word(rest);
        const std::optional<std::uint64_t> value = parse_digest(digest);
        if (!value) return fail("bad digest " + script_quoted(digest) + " (16 hexadecimal digits)");
        command.digest = *value;
    } else if (word == "result") {
        command.kind = ScriptCommand::Kind::result;
        const std::string_view player = cut_word(rest);
        if (player != "1" && player != "2")
            return fail("bad player " + script_quoted(player) + " (1 or 2)");
        command.player = player[0] - '0';
    } else {
        return std::nullopt;
    }
    if (!parse_fields(rest, command.fields, message)) return fail(message);
    return command;
}

// `index` must be from 1 to 4, as it picks from both tables unchecked; slot 0 only keeps the
// numbering in step with the header's lines. Parts of `header` may be overwritten even when the
// line is refused, so use it only after true.
bool read_header_line(int index, std::string_view text, RecordingHeader& header,
                      std::string& message) {
    static constexpr const char* words[] = {"", "game", "port", "options", "date"};
    static constexpr const char* forms[] = {"", "game VERSION", "port VERSION", "options NAME...",
                                            "date YYYY-MM-DDTHH:MM:SSZ"};
    std::string_view rest = text;
    const std::string_view word = cut_word(rest);
    bool good = word == words[index];
    if (good && index <= 2) {
        const std::string_view version = cut_word(rest);
        good = word_of(version, 32, version_char) && cut_word(rest).empty();
        (index == 1 ? header.game : header.port) = version;
    } else if (good && index == 3) {
        header.options.clear();
        for (std::string_view option = cut_word(rest); good && !option.empty();
             option = cut_word(rest)) {
            // The count is tested before the option is added, so the sixteenth passes and a
            // seventeenth fails. A line with no option at all fails below.
            good = word_of(option, 32, name_char) && header.options.size() < 16;
            header.options.emplace_back(option);
        }
        good = good && !header.options.empty();
    } else if (good) {
        const std::string_view date = cut_word(rest);
        good = date_form(date) && cut_word(rest).empty();
        header.date = date;
    }
    if (!good) message = std::string("expected '") + forms[index] + "', not " + script_quoted(text);
    return good;
}
