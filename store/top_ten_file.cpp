#include "store/data_files.h"
#include "store/data_lines.h"
#include "store/top_ten_board.h"

#include "game/number_text.h"
#include "platform/line_item.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t lines_per_place = 3;

std::optional<Single> read_number(const std::string& line) {
    const std::optional<double> value = read_number_line(line);
    // A value beyond single precision would be stored as infinity and written back as text
    // that no longer reads as a number.
    if (!value || !std::isfinite(static_cast<float>(*value))) return std::nullopt;
    return Single(*value);
}

std::optional<TopTenEntry> read_place(const std::vector<std::string>& lines, std::size_t first) {
    if (lines.size() < first + lines_per_place) return std::nullopt;
    const std::optional<std::string> name = read_item(lines[first]);
    if (!name || !storable_top_ten_name(*name)) return std::nullopt;
    const std::optional<Single> score = read_number(lines[first + 1]);
    const std::optional<Single> level = read_number(lines[first + 2]);
    if (!score || !level) return std::nullopt;
    return TopTenEntry{*name, *score, *level};
}

} // namespace

bool storable_top_ten_name(std::string_view name) {
    return name.size() <= longest_top_ten_name && std::all_of(name.begin(), name.end(), [](char c) {
               return c >= ' ' && c <= '~' && c != ',' && c != '"';
           });
}

void read_top_ten(std::span<TopTenEntry, top_ten_places> board) {
    const std::vector<std::string> lines =
        read_data_lines(top_ten_file, top_ten_places * lines_per_place)
            .value_or(std::vector<std::string>{});
    std::fill(board.begin(), board.end(), TopTenEntry{});
    for (std::size_t place = 0; place < board.size(); ++place) {
        const std::optional<TopTenEntry> entry = read_place(lines, place * lines_per_place);
        if (!entry) break;
        board[place] = *entry;
    }
}

void write_top_ten(std::span<const TopTenEntry, top_ten_places> board) {
    std::string content;
    for (const TopTenEntry& entry : board)
        content += entry.name + data_line_end + number_text(entry.score) + data_line_end +
                   number_text(entry.level) + data_line_end;
    std::string error;
    if (!write_whole_file(top_ten_file, top_ten_temp_file, content, error))
        std::fprintf(stderr, "tundo: cannot write %s: %s\n", top_ten_file, error.c_str());
}
