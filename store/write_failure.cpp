#include "store/write_failure.h"

#include "game/keyboard.h"
#include "machine/input.h"
#include "machine/screen.h"

#include <string>
#include <vector>

namespace {

// "WHAT: REASON" on one line when it fits; else WHAT and the colon on a line of their own, and
// the reason broken at blanks.
std::vector<std::string> failure_lines(std::string_view what, std::string_view reason,
                                       std::size_t width) {
    const std::string whole = std::string(what) + ": " + std::string(reason);
    if (whole.size() <= width) return {whole};
    std::vector<std::string> lines{std::string(what) + ":"};
    std::string rest(reason);
    while (rest.size() > width) {
        std::size_t cut = rest.rfind(' ', width);
        if (cut == std::string::npos || cut == 0) cut = width;
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
    }
    lines.push_back(rest);
    return lines;
}

} // namespace

int show_write_failure(int row, int column, int width, std::string_view what,
                       std::string_view reason) {
    set_text_color(12);
    for (const std::string& line : failure_lines(what, reason, std::size_t(width))) {
        set_text_pos(row++, column);
        print_text(line);
    }
    set_text_color(14);
    set_text_pos(row, column);
    print_text("Press any key.");
    wait_key(0);
    empty_keyboard();
    return row;
}
