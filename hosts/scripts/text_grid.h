#pragma once

#include <string>

// The text grid read back from the frame buffer: 30 lines of 80 characters in UTF-8, each
// ended by a line feed. A cell that is exactly one glyph in one colour on black shows that
// character (the heart as U+2665), a black cell a blank, anything else '?'.
std::string read_text_grid();
