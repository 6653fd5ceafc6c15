#include "numbers/json_text.h"

#include "numbers/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string json_number(float value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    // Most values are small whole numbers, which the shortest form writes as their digits:
    // those are written as whole numbers, much faster. From 100000 on it may be "1e+05".
    if (value == std::trunc(value) && std::fabs(value) < 100000 &&
        !(value == 0 && std::signbit(value))) {
        auto result = std::to_chars(text, text + sizeof text, static_cast<int>(value));
        return std::string(text, result.ptr);
    }
    return shortest_text(value);
}

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 32 && c < 127) {
            out += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        }
    }
    return out + "\"";
}
