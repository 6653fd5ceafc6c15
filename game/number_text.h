#pragma once

#include "numbers/number_form.h"

#include <string>

// A number as the game shows it and writes it to its files: its number form and one blank.
inline std::string number_text(double value) {
    return format_number(static_cast<float>(value)) + " ";
}
