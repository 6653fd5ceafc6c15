/*
 * Moves one cursor forward over the text, and a successful reader leaves it just past its value,
 * so that calls can follow one another. The next character decides how a value is read, and short
 * whole numbers take a fast path before strtod is tried. A false passes up through the enclosing
 * objects and lists and ends the reading.
 */
#include "json.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

void JsonReader::blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
        ++at_;
}

// On a mismatch only blanks are passed, so object and list can try a bracket or a comma and then
// go on with something else.
bool JsonReader::take(char c) {
    blanks();
    if (at_ < text_.size() && text_[at_] == c) {
        ++at_;
        return true;
    }
    return false;
}

bool JsonReader::word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
}

// Appends to `out`, so a caller that reuses a string clears it first. The loop stops at the
// closing quote or at the end of the text, and the last take tells the two apart.
bool JsonReader::quoted(std::string& out) {
    if (!take('"')) return false;
    while (at_ < text_.size() && text_[at_] != '"') {
        char c = text_[at_++];
        if (c == '\\' && at_ < text_.size()) {
            const char escaped = text_[at_++];
            if (escaped == 'u') {
                // The state writes only ASCII escapes; anything else is kept as a mark.
                const long code =
                    std::strtol(std::string(text_.substr(at_, 4)).c_str(), nullptr, 16);
                at_ += 4;
                c = code < 128 ? char(code) : '#';
            } else {
                c = escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            }
        }
        out += c;
    }
    return take('"');
}

// A whole number of up to 15 digits, most of what a state holds, is read here, exactly as strtod
// reads it; anything else is left to strtod.
bool JsonReader::integer(bool& negative, std::uint64_t& magnitude) {
    // The cursor itself moves only on success, so that plain_number can start again from the sign.
    const char* at = text_.data() + at_;
    const char* const end = text_.data() + text_.size();
    negative = at < end && *at == '-';
    if (negative) ++at;
    const char* const first = at;
    magnitude = 0;
    // A character below '0' wraps to a huge unsigned value, so one comparison tests both ends of
    // the range.
    for (; at < end && unsigned(*at - '0') < 10; ++at)
        magnitude = magnitude * 10 + unsigned(*at - '0');
    const char next = at < end ? *at : '\0';
    // Fifteen digits stay below 2^53 and so fit a double exactly. In 12.5 the digits stop at the
    // point, and strtod reads it all from the start.
    if (at == first || at - first > 15 || next == '.' || next == 'e' || next == 'E' ||
        next == 'x' || next == 'X')
        return false;
    at_ = std::size_t(at - text_.data());
    return true;
}

bool JsonReader::plain_number(double& value) {
    bool negative;
    std::uint64_t magnitude;
    if (integer(negative, magnitude)) {
        value = negative ? -double(magnitude) : double(magnitude);
        return true;
    }
    // strtod needs a closing zero, which a view does not promise, so it works on a copy.
    char rest[41];
    const std::size_t count = text_.copy(rest, 40, at_);
    rest[count] = '\0';
    char* stop = nullptr;
    value = std::strtod(rest, &stop);
    if (stop == rest) return false;
    at_ += std::size_t(stop - rest);
    return true;
}

bool JsonReader::number(double& value) {
    value = 0;
    blanks();
    if (at_ >= text_.size()) return false;
    switch (text_[at_]) {
    case '{':
    case '[':
    case '"':
        return skip();
    case 't':
        if (!word("true")) break;
        value = 1;
        return true;
    case 'f':
        if (word("false")) return true;
        break;
    case 'n':
        if (word("null")) return true;
        break;
    }
    return plain_number(value);
}

bool JsonReader::whole(int& value) {
    blanks();
    bool negative;
    std::uint64_t magnitude;
    if (integer(negative, magnitude)) {
        value = int(negative ? -std::int64_t(magnitude) : std::int64_t(magnitude));
        return true;
    }
    // 12.5 comes this way and gives 13.
    double number;
    if (!this->number(number)) return false;
    value = int(std::lround(number));
    return true;
}

bool JsonReader::wholes(std::vector<int>& values) {
    return list([&] {
        int value;
        if (!whole(value)) return false;
        values.push_back(value);
        return true;
    });
}

bool JsonReader::text(std::string& value) {
    value.clear();
    blanks();
    if (at_ < text_.size() && text_[at_] == '"') return quoted(value);
    return skip();
}

bool JsonReader::skip() {
    blanks();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    // object and list call skip for a value of another kind, so each is entered here only on its
    // own bracket; otherwise they would call each other without end.
    if (c == '{') return object([this](std::string_view) { return skip(); });
    if (c == '[') return list([this] { return skip(); });
    if (c == '"') {
        std::string ignored;
        return quoted(ignored);
    }
    if (word("true") || word("false") || word("null")) return true;
    double ignored;
    return plain_number(ignored);
}

bool JsonReader::at_object() {
    blanks();
    return at_ < text_.size() && text_[at_] == '{';
}

bool JsonReader::at_end() {
    blanks();
    return at_ == text_.size();
}
