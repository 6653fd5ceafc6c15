/*
 * Cuts the line into an item and what comes after it, and copies the item out only when that
 * remainder is blank.
 */
#include "machine/line_item.h"

std::optional<std::string> read_item(std::string_view line) {
    std::size_t at = line.find_first_not_of(" \t\n");
    if (at == std::string_view::npos) return std::string{};
    std::string_view rest = line.substr(at);
    std::string_view item;
    std::string_view after;
    if (rest.front() == '"') {
        std::size_t close = rest.find('"', 1);
        item = rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        if (close != std::string_view::npos) after = rest.substr(close + 1);
    } else {
        std::size_t comma = rest.find(',');
        item = rest.substr(0, comma);
        item = item.substr(0, item.find_last_not_of(' ') + 1);
        // The comma stays in the remainder, so the line "5," is refused though nothing follows the
        // comma.
        if (comma != std::string_view::npos) after = rest.substr(comma);
    }
    if (after.find_first_not_of(' ') != std::string_view::npos) return std::nullopt;
    return std::string(item);
}
