/*
 * Turns the text of the top-ten file into ten entries and back, three lines to a place. For
 * showing, the file's bytes are parsed into the caller's board. For a change, the board is parsed,
 * altered and turned into text again inside one rewrite_data_file call, so the parsing and the
 * writing must agree on what a name may hold.
 */
#include "store/data_files.h"
#include "store/data_lines.h"
#include "store/top_ten_board.h"

#include "game/number_text.h"
#include "machine/line_item.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <vector>

namespace {

constexpr std::size_t lines_per_place = 3;
constexpr std::size_t lines_of_board = top_ten_places * lines_per_place;

std::optional<TopTenEntry> read_place(const std::vector<DataLine>& lines, std::size_t first) {
    // The caller makes sure that all three lines exist; here each must also be whole, as a number
    // cut short could still read as a smaller one.
    for (std::size_t n = first; n < first + lines_per_place; ++n)
        if (!lines[n].whole) return std::nullopt;
    const std::optional<std::string> name = read_item(lines[first].text);
    if (!name || !storable_top_ten_name(*name)) return std::nullopt;
    const std::optional<double> score = read_number_line(lines[first + 1].text);
    const std::optional<double> level = read_number_line(lines[first + 2].text);
    if (!score || !level) return std::nullopt;
    return TopTenEntry{*name, *score, *level};
}

} // namespace

bool storable_top_ten_name(std::string_view name) {
    // Only quotes keep a blank at either end, and the file holds the name without them.
    if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) return false;
    // An empty name passes. Bytes above '~' fail whether char is signed or not, being either
    // negative or too large.
    return name.size() <= longest_top_ten_name && std::all_of(name.begin(), name.end(), [](char c) {
               return c >= ' ' && c <= '~' && c != ',' && c != '"';
           });
}

// Every place has its own three lines, so a place that cannot be read costs no other place.
bool read_top_ten(std::istream& in, std::span<TopTenEntry, top_ten_places> board) {
    const std::vector<DataLine> lines = read_data_lines(in, lines_of_board);
    std::fill(board.begin(), board.end(), TopTenEntry{});
    // With 8 lines, 8 % 3 leaves 2, so the file is damaged, yet the loop below still reads places
    // 0 and 1 from the first six.
    bool damaged = lines.size() % lines_per_place != 0;
    for (std::size_t place = 0; (place + 1) * lines_per_place <= lines.size(); ++place) {
        const std::optional<TopTenEntry> entry = read_place(lines, place * lines_per_place);
        if (entry)
            board[place] = *entry;
        else
            damaged = true;
    }
    // A file of blanks alone holds nothing to lose.
    if (only_blanks_left(lines, 0, in)) return false;
    return damaged || !only_blanks_left(in);
}

void read_top_ten(std::span<TopTenEntry, top_ten_places> board) {
    std::istringstream in(data_file_bytes(top_ten_file));
    read_top_ten(in, board);
}

std::string top_ten_text(std::span<const TopTenEntry, top_ten_places> board) {
    std::string text;
    for (const TopTenEntry& entry : board)
        text += entry.name + data_line_end + number_text(entry.score) + data_line_end +
                number_text(entry.level) + data_line_end;
    return text;
}

std::optional<std::string> change_top_ten(const TopTenChange& change) {
    return rewrite_data_file(top_ten_data, [&](std::istream& now, bool& damaged) {
        std::array<TopTenEntry, top_ten_places> board;
        // Every place is filled even from an empty file, so the change can count on ten entries.
        damaged = read_top_ten(now, board);
        change(board);
        return std::optional(top_ten_text(board));
    });
}
