/*
 * Turns floats and byte strings into JSON text.
 */
#include "platform/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string json_number(float value) {
    // JSON has no NaN or infinity.
    if (!std::isfinite(value)) return "null";
    char text[32];
    // The shortest digits that read back as the same float: 0.1f gives 0.1.
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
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
