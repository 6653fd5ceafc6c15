#include "store/data_lines.h"

#include "machine/line_item.h"
#include "numbers/decimal.h"

#include <cmath>

namespace {

constexpr std::size_t longest_line = 1000;

} // namespace

std::vector<DataLine> read_data_lines(std::istream& in, std::size_t most) {
    std::vector<DataLine> lines;
    DataLine line;
    bool in_line = false;
    for (char c; lines.size() < most && in.get(c);) {
        if (c == '\r' || c == '\n') {
            if (c == '\r' && in.peek() == '\n') in.get();
            lines.push_back(line);
            line = {};
            in_line = false;
            continue;
        }
        in_line = true;
        if (line.text.size() < longest_line)
            line.text += c;
        else
            line.whole = false;
    }
    if (in_line && lines.size() < most) lines.push_back(line);
    return lines;
}

bool only_blanks_left(std::istream& in) {
    for (char c; in.get(c);)
        if (c != ' ' && c != '\r' && c != '\n') return false;
    return true;
}

bool only_blanks_left(const std::vector<DataLine>& lines, std::size_t first, std::istream& in) {
    for (std::size_t n = first; n < lines.size(); ++n)
        if (!lines[n].whole || lines[n].text.find_first_not_of(' ') != std::string::npos)
            return false;
    return only_blanks_left(in);
}

std::optional<double> read_number_line(std::string_view line) {
    const std::optional<std::string> item = read_item(line);
    if (!item) return std::nullopt;
    // An empty item reads as 0, and a number may carry its sign, as the old reader took them.
    if (item->empty()) return 0.0;
    std::string text = item->front() == '+' ? item->substr(1) : *item;
    if (text.empty() || (text.front() == '-' && item->front() == '+')) return std::nullopt;
    // The number form writes no zero before a point: ".5", "-.5".
    if (text.front() == '.')
        text = "0" + text;
    else if (text.size() > 1 && text[0] == '-' && text[1] == '.')
        text = "-0" + text.substr(1);
    const std::optional<double> value = read_decimal(text);
    // The files hold single-precision numbers: a value beyond that range would be kept as
    // infinity and written back as text that no longer reads as a number.
    if (!value || !std::isfinite(static_cast<float>(*value))) return std::nullopt;
    return value;
}
