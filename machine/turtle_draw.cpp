/*
 * Runs a string of drawing commands, moving the shared graphics cursor and plotting a line for
 * each move that is not blanked. The reader hands out a letter, then, for moves and C, the number
 * after it, so the two must be read in that order. Cursor and colour carry over to the next call,
 * and emulated time is charged once at the end.
 */
#include "machine/costs.h"
#include "machine/frame_buffer.h"
#include "machine/machine.h"
#include "machine/screen.h"

#include <algorithm>
#include <optional>

using namespace screen_detail;

namespace {

// Moves and numbers are held within the range that rounded coordinates keep to.
constexpr std::int64_t coordinate_limit = 1 << 30;

// Kept between calls, so a string without C draws in the last colour set.
std::uint8_t drawing_colour = 15;

class TurtleReader {
  public:
    explicit TurtleReader(std::string_view commands) : commands_(commands) {}

    bool done() const { return at_ == commands_.size(); }

    // Needs done() to be false, as it reads the next character unchecked.
    char letter() {
        const char c = commands_[at_++];
        return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }

    // The decimal number after a command letter, 1 when there is none.
    std::int64_t number() {
        skip_blanks();
        if (done() || !digit(commands_[at_])) return 1;
        std::int64_t value = 0;
        // Held at the limit after each digit, so a long number cannot overflow and its remaining
        // digits are still consumed.
        for (; !done() && digit(commands_[at_]); ++at_)
            value = std::min(value * 10 + (commands_[at_] - '0'), coordinate_limit);
        return value;
    }

  private:
    static bool digit(char c) { return c >= '0' && c <= '9'; }
    void skip_blanks() {
        while (!done() && commands_[at_] == ' ') ++at_;
    }

    std::string_view commands_;
    std::size_t at_ = 0;
};

// The step of one pixel that a move command takes, none for other commands.
std::optional<Point> direction(char command) {
    switch (command) {
    case 'U':
        return Point{0, -1};
    case 'D':
        return Point{0, 1};
    case 'L':
        return Point{-1, 0};
    case 'R':
        return Point{1, 0};
    default:
        return std::nullopt;
    }
}

// The sum is made in 64 bits and clamped before it is narrowed, so it fits an int.
int moved(int from, std::int64_t by) {
    return int(std::clamp(from + by, -coordinate_limit, coordinate_limit));
}

} // namespace

void turtle_draw(std::string_view commands) {
    TurtleReader reader(commands);
    bool blank_move = false;
    std::int64_t drawn = 0;
    std::int64_t command_count = 0;
    while (!reader.done()) {
        const char command = reader.letter();
        if (command == 'B') {
            // Holds across blanks and C until the next move: in "BC4R5" the R moves without
            // drawing.
            blank_move = true;
        } else if (command == 'C') {
            drawing_colour = colour_number(int(reader.number()));
        } else if (const std::optional<Point> step = direction(command)) {
            const std::int64_t length = reader.number();
            const Point from = graphics_cursor;
            graphics_cursor = {moved(from.x, step->x * length), moved(from.y, step->y * length)};
            if (!blank_move)
                drawn +=
                    plot_line(from.x, from.y, graphics_cursor.x, graphics_cursor.y, drawing_colour);
            blank_move = false;
        } else {
            continue; // blanks, and commands this game does not use
        }
        ++command_count;
    }
    charge(cost::turtle_command * command_count + cost::line_per_pixel * drawn);
}
