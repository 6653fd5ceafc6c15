// Screenshots a player takes: the screen as seen through the palette, in the current folder or
// the one set for them.
#pragma once

#include <ctime>
#include <string>

// The name of a screenshot taken at `when` (local time): tundo-YYYYMMDD-HHMMSS.png, and for the
// second and later of that second tundo-YYYYMMDD-HHMMSS-2.png and so on.
std::string screenshot_name(std::time_t when, int number);
// Where screenshots go from now on; empty for the current folder.
void set_screenshot_folder(std::string folder);
// Writes a screenshot under the first of those names that is free, never over a file; gives its
// path, or an empty one with the reason.
std::string save_screenshot(std::string& reason);
