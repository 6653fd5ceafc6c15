// The name of a parameterised case in the test list, made of the text that tells it apart.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

// Letters and digits kept, every run of other characters one underscore, none at either end;
// "Empty" for a text with neither.
inline std::string case_name_of(std::string_view text) {
    std::string name;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "Empty" : name;
}
