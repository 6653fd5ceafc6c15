// JSON spellings of the values a state dump holds.
#pragma once

#include <string>
#include <string_view>

// The shortest text that reads back as the same float.
std::string json_number(float value);
// A JSON string; every byte outside printable ASCII is escaped as \u00XX.
std::string json_string(std::string_view text);
