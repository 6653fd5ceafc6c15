#include "json.h"

#include <cstdlib>

namespace {

const Json null_value;

struct Reader {
    std::string_view text;
    std::size_t at = 0;

    void blanks() {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
            ++at;
    }
    bool take(char c) {
        blanks();
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    bool word(std::string_view w) {
        if (text.substr(at, w.size()) != w) return false;
        at += w.size();
        return true;
    }

    bool string(std::string& out) {
        if (!take('"')) return false;
        while (at < text.size() && text[at] != '"') {
            char c = text[at++];
            if (c == '\\' && at < text.size()) {
                const char escaped = text[at++];
                if (escaped == 'u') {
                    // The state writes only ASCII escapes; anything else is kept as a mark.
                    const long code =
                        std::strtol(std::string(text.substr(at, 4)).c_str(), nullptr, 16);
                    at += 4;
                    c = code < 128 ? char(code) : '#';
                } else {
                    c = escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                }
            }
            out += c;
        }
        return take('"');
    }

    bool value(Json& out) {
        blanks();
        if (at >= text.size()) return false;
        const char c = text[at];
        if (c == '{') {
            ++at;
            out.kind = Json::Kind::object;
            if (take('}')) return true;
            do {
                std::pair<std::string, Json> member;
                if (!string(member.first) || !take(':') || !value(member.second)) return false;
                out.members.push_back(std::move(member));
            } while (take(','));
            return take('}');
        }
        if (c == '[') {
            ++at;
            out.kind = Json::Kind::list;
            if (take(']')) return true;
            do {
                out.items.emplace_back();
                if (!value(out.items.back())) return false;
            } while (take(','));
            return take(']');
        }
        if (c == '"') {
            out.kind = Json::Kind::text;
            return string(out.text);
        }
        if (word("true")) {
            out.kind = Json::Kind::boolean;
            out.number = 1;
            return true;
        }
        if (word("false")) {
            out.kind = Json::Kind::boolean;
            return true;
        }
        if (word("null")) return true;
        const std::string rest(text.substr(at, 40));
        char* end = nullptr;
        out.number = std::strtod(rest.c_str(), &end);
        if (end == rest.c_str()) return false;
        out.kind = Json::Kind::number;
        at += std::size_t(end - rest.c_str());
        return true;
    }
};

} // namespace

const Json& Json::operator[](std::string_view name) const {
    for (const auto& member : members)
        if (member.first == name) return member.second;
    return null_value;
}

const Json& Json::operator[](std::size_t index) const {
    return index < items.size() ? items[index] : null_value;
}

bool parse_json(std::string_view text, Json& value) {
    Reader reader{text};
    value = Json{};
    if (!reader.value(value)) return false;
    reader.blanks();
    return reader.at == text.size();
}
