// The /hall page's files, built into the program from hall/page/ (hall/CMakeLists.txt), so that
// the hall serves its page wherever it is installed.
#pragma once

extern const char hall_page_html[];
extern const char hall_page_js[];
extern const char hall_page_css[];
