// Just enough JSON to read the game's state files: objects, lists, numbers and texts.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct Json {
    enum class Kind { null, boolean, number, text, list, object };
    Kind kind = Kind::null;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    // The member of that name, or a null value when there is none.
    const Json& operator[](std::string_view name) const;
    // The item at that place, or a null value past the end.
    const Json& operator[](std::size_t index) const;
    // A member's number, 0 when it is missing or no number.
    double num(std::string_view name) const { return (*this)[name].number; }
};

// False when the text is not one well-formed value.
bool parse_json(std::string_view text, Json& value);
