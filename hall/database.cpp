#include "hall/database.h"

namespace {

const Value& at(const Row& row, std::size_t column) {
    if (column >= row.values.size()) throw std::logic_error("no such column");
    return row.values[column];
}

} // namespace

bool Row::null(std::size_t column) const {
    return std::holds_alternative<std::nullptr_t>(at(*this, column));
}

std::int64_t Row::integer(std::size_t column) const {
    const Value& value = at(*this, column);
    if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
    if (const auto* real = std::get_if<double>(&value)) return std::int64_t(*real);
    if (const auto* text = std::get_if<std::string>(&value)) return std::stoll(*text);
    return 0;
}

double Row::real(std::size_t column) const {
    const Value& value = at(*this, column);
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return double(*number);
    if (const auto* text = std::get_if<std::string>(&value)) return std::stod(*text);
    return 0;
}

std::string Row::text(std::size_t column) const {
    const Value& value = at(*this, column);
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
    return "";
}

Transaction::~Transaction() {
    if (done_) return;
    try {
        database_.rollback();
    } catch (const DatabaseError&) {
        // A connection that broke has rolled back by itself; the pool drops it.
    }
}

void Transaction::commit() {
    done_ = true;
    database_.commit();
}
