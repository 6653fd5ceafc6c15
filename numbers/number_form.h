// A number as the old BASIC's PRINT writes it: a sign or a space, at most seven significant
// digits, no leading zero before the point, E notation beyond.
#pragma once

#include <string>

std::string format_number(float value); // "-5", " 5", " .5", " 1.234568E+07"
