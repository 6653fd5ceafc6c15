/*
 * Checks a submitted body and turns it into a NewRun ready to store, or into a Refusal with an
 * HTTP status and a reason. The body passes through in stages: its bytes, the format line, four
 * header lines, the versions, the date, then the waits and the end line. Status 400 is for a body
 * that is not a whole recording, 422 for one that reads as a recording but that this hall does not
 * verify. The digest is taken last, because it relies on the header having been checked.
 */
#include "hall/submission.h"

#include <array>
#include <cstdint>
#include <openssl/evp.h>
#include <regex>
#include <stdexcept>

namespace {

constexpr std::string_view format_line = "tundo-recording 1";
constexpr int date_line = 5;

// The recording's lines one at a time, the carriage return before each line feed passed over.
class Lines {
  public:
    // Only a view is kept, and the lines handed out are views too, so the text must outlive both.
    explicit Lines(std::string_view text) : text_(text) {}
    // A last line without a line feed is still given, and a line feed at the very end adds no
    // empty line after it. At the end of the text `line` keeps its former value. Every line counts
    // in the number, comments and empty ones included.
    bool next(std::string_view& line) {
        if (at_ >= text_.size()) return false;
        const std::size_t end = text_.find('\n', at_);
        line = text_.substr(at_, end == text_.npos ? text_.npos : end - at_);
        at_ = end == text_.npos ? text_.size() : end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        ++number_;
        return true;
    }
    int number() const { return number_; }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
    int number_ = 0;
};

bool comment_or_empty(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first == line.npos || line[first] == '#';
}

// The first word of the line, and the rest after the blanks that follow it.
std::pair<std::string_view, std::string_view> split_word(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == line.npos) return {};
    line.remove_prefix(start);
    const std::size_t end = line.find_first_of(" \t");
    if (end == line.npos) return {line, {}};
    std::string_view rest = line.substr(end);
    // When only blanks follow the word the search gives npos, and the minimum turns that into
    // removing everything, leaving the rest empty.
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    return {line.substr(0, end), rest};
}

// Seconds with up to nine decimals, exactly, in nanoseconds; -1 for a bad number.
std::int64_t wait_ns(std::string_view text) {
    // Seven digits at most keep the product below 10^16, well within 64 bits.
    static const std::regex form(R"(([0-9]{1,7})(\.([0-9]{1,9}))?)");
    std::match_results<std::string_view::const_iterator> parts;
    if (!std::regex_match(text.begin(), text.end(), parts, form)) return -1;
    std::int64_t ns = std::stoll(parts[1].str()) * 1'000'000'000;
    std::string decimals = parts[3].str();
    // Padding on the right makes the decimals a count of nanoseconds: '25' becomes 250000000, so
    // 1.25 gives 1250000000. With no decimals the nine zeros add nothing.
    decimals.resize(9, '0');
    return ns + std::stoll(decimals);
}

Refusal not_a_recording(const std::string& why) {
    return {400, "not a recording: " + why};
}

// Trims what to_string pads: 5400 seconds is '1.500000' and reads '1.5 hours'; 3600 is '1.000000',
// loses its zeros and then its point, and reads '1 hour'.
std::string hours(double seconds) {
    const double value = seconds / 3600;
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.')) text.pop_back();
    return text + (value == 1 ? " hour" : " hours");
}

} // namespace

// Identifies a run by what it plays: comments, empty lines, the date and the kind of line ending
// are left out, so the same run sent again with another date has the same digest. Changing what is
// hashed would keep runs already stored from being recognised.
std::string run_digest(std::string_view recording) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (!context || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("OpenSSL has no SHA-256");
    Lines lines(recording);
    std::string_view line;
    while (lines.next(line)) {
        // The date is the header's fifth line (read_submission has checked that it is).
        if (comment_or_empty(line) || lines.number() == date_line) continue;
        EVP_DigestUpdate(context, line.data(), line.size());
        // The line feed marks where each line ends; without it 'ab' then 'c' would hash like 'a'
        // then 'bc'.
        EVP_DigestUpdate(context, "\n", 1);
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_DigestFinal_ex(context, digest.data(), &size);
    EVP_MD_CTX_free(context);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

std::variant<NewRun, Refusal> read_submission(std::string_view body,
                                              const VerifierVersions& versions,
                                              const SubmissionLimits& limits) {
    if (body.empty()) return Refusal{400, "the body is empty: send the recording as the body"};
    for (std::size_t at = 0; at < body.size(); ++at) {
        // Unsigned, so that bytes above 0x7f compare as large numbers whether or not the
        // platform's char is signed.
        const unsigned char byte = body[at];
        if ((byte < 0x20 || byte > 0x7e) && byte != '\n' && byte != '\r' && byte != '\t')
            return not_a_recording("byte " + std::to_string(at + 1) +
                                   " is no character of ASCII text, as a recording is");
    }
    Lines lines(body);
    std::string_view line;
    lines.next(line);
    if (line != format_line) {
        static const std::regex other_format(R"(tundo-recording +([0-9]+) *)");
        std::match_results<std::string_view::const_iterator> parts;
        if (std::regex_match(line.begin(), line.end(), parts, other_format))
            return Refusal{422, "a recording of format " + parts[1].str() +
                                    ", which this hall does not verify (it verifies format 1)"};
        return not_a_recording("its first line is not 'tundo-recording 1'");
    }
    // The header's lines in their order: the versions, the options, the date.
    std::string_view header[4];
    const char* const names[] = {"game", "port", "options", "date"};
    for (int i = 0; i < 4; ++i) {
        if (!lines.next(line)) return not_a_recording("it ends inside its header");
        const auto [word, rest] = split_word(line);
        if (word != names[i] || rest.empty())
            return not_a_recording("line " + std::to_string(lines.number()) + " is not its '" +
                                   names[i] + "' line");
        header[i] = rest;
    }
    // Both versions must match to the letter; a later or earlier one is refused alike.
    if (header[0] != versions.game || header[1] != versions.port)
        return Refusal{422, "recorded with game " + std::string(header[0]) + " and port " +
                                std::string(header[1]) + "; this hall verifies game " +
                                versions.game + ", port " + versions.port};
    static const std::regex date_form(R"([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z)");
    if (!std::regex_match(header[3].begin(), header[3].end(), date_form))
        return not_a_recording("its line 5 gives no date of the form YYYY-MM-DDTHH:MM:SSZ");

    // The waits add up to the replay's length; the end line says the recording is whole.
    std::int64_t emulated_ns = 0;
    // The limit is compared in whole nanoseconds, so many small waits add up without rounding. A
    // recording exactly at the limit passes.
    const auto most_ns = std::int64_t(limits.most_emulated_seconds * 1e9);
    std::string_view last;
    while (lines.next(line)) {
        if (comment_or_empty(line)) continue;
        last = line;
        const auto [word, rest] = split_word(line);
        // Other commands are not examined here; they count only as the possible last line.
        if (word != "wait") continue;
        const std::int64_t ns = wait_ns(rest);
        if (ns < 0)
            return not_a_recording("line " + std::to_string(lines.number()) +
                                   ": bad number of seconds '" + std::string(rest) + "'");
        emulated_ns += ns;
        // Checked after every wait, so a long recording is refused early and the sum never runs
        // far past the limit.
        if (emulated_ns > most_ns)
            return Refusal{422, "the recording runs past " + hours(limits.most_emulated_seconds) +
                                    " of emulated time, the longest this hall verifies"};
    }
    // `last` is the last line that is neither empty nor a comment, so a command after the end line
    // is refused too, as is a recording with nothing after its header.
    if (split_word(last).first != "end")
        return not_a_recording("it has no end line: it was cut short");
    return NewRun{run_digest(body),       std::string(body),      std::string(header[0]),
                  std::string(header[1]), std::string(header[3]), double(emulated_ns) / 1e9};
}
