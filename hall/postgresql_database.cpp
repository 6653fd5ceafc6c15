// The hall's database on a PostgreSQL server, through libpqxx: each statement prepared once on
// the connection, its parameters sent apart from the SQL as text that the server reads by the
// types their places in the statement give them.
#include "hall/database.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <pqxx/pqxx>
#include <set>

namespace {

// The server's errors that say it cannot answer now rather than that the statement is wrong:
// a lost connection (class 08), the server shutting down or starting (57P01 to 57P03), a
// deadlock or a conflict of transactions, which another try resolves (40001, 40P01).
bool unavailable_state(const std::string& state) {
    return state.starts_with("08") || state == "57P01" || state == "57P02" || state == "57P03" ||
           state == "40001" || state == "40P01" || state == "53300";
}

// Numbers as the server reads them back exactly: a double with all the digits it needs.
std::optional<std::string> text_of(const Value& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
    if (const auto* real = std::get_if<double>(&value)) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.17g", *real);
        return std::string(digits);
    }
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return std::nullopt;
}

Value read(const pqxx::field& field) {
    if (field.is_null()) return nullptr;
    // The type numbers of PostgreSQL's catalogue (pg_type): bool, int8, int2, int4, float4,
    // float8, numeric.
    switch (field.type()) {
    case 16:
        return std::int64_t(field.c_str()[0] == 't');
    case 20:
    case 21:
    case 23:
        return std::int64_t(std::stoll(field.c_str()));
    case 700:
    case 701:
    case 1700:
        return std::stod(field.c_str());
    default:
        return std::string(field.c_str(), field.size());
    }
}

class PostgresqlDatabase : public Database {
  public:
    explicit PostgresqlDatabase(const std::string& url) {
        try {
            connection_.emplace(url);
        } catch (const pqxx::broken_connection& error) {
            broken = true;
            throw DatabaseError(std::string("PostgreSQL does not answer: ") + error.what(), true);
        }
        run(quiet, {});
    }

    DatabaseKind kind() const override { return DatabaseKind::postgresql; }

    void begin() override {
        guarded("begin", [&] { work_ = std::make_unique<pqxx::work>(*connection_); });
    }
    void commit() override {
        guarded("commit", [&] {
            const auto work = std::move(work_);
            work->commit();
        });
    }
    void rollback() override {
        if (!work_) return;
        guarded("rollback", [&] {
            const auto work = std::move(work_);
            work->abort();
        });
    }

    std::vector<Row> run(const Statement& statement,
                         std::initializer_list<Value> parameters) override {
        std::vector<Row> rows;
        guarded(statement.name, [&] {
            if (!prepared_.contains(statement.name)) {
                connection_->prepare(statement.name, statement.postgresql_sql
                                                         ? statement.postgresql_sql
                                                         : statement.sql);
                prepared_.insert(statement.name);
            }
            std::vector<std::optional<std::string>> texts;
            for (const Value& value : parameters) texts.push_back(text_of(value));
            std::vector<const char*> pointers;
            for (const auto& text : texts) pointers.push_back(text ? text->c_str() : nullptr);
            const auto values = pqxx::prepare::make_dynamic_params(pointers);
            pqxx::result result;
            if (work_) {
                result = work_->exec_prepared(statement.name, values);
            } else {
                pqxx::nontransaction alone(*connection_);
                result = alone.exec_prepared(statement.name, values);
            }
            for (const auto& found : result) {
                Row row;
                for (const auto& field : found) row.values.push_back(read(field));
                rows.push_back(std::move(row));
            }
        });
        return rows;
    }

  private:
    // The notices of statements that find their work done (a table that exists already) are
    // nothing to log.
    static constexpr Statement quiet{"quiet", "SET client_min_messages TO warning"};

    template <typename Step>
    void guarded(const char* what, Step step) {
        try {
            step();
        } catch (const pqxx::broken_connection& error) {
            lost(what, error.what());
        } catch (const pqxx::in_doubt_error& error) {
            lost(what, error.what());
        } catch (const pqxx::sql_error& error) {
            if (unavailable_state(error.sqlstate())) lost(what, error.what());
            work_.reset();
            throw DatabaseError(std::string("PostgreSQL, ") + what + ": " + error.what(), false);
        } catch (const pqxx::failure& error) {
            lost(what, error.what());
        }
    }

    [[noreturn]] void lost(const char* what, const std::string& why) {
        broken = true;
        work_.reset();
        throw DatabaseError(std::string("PostgreSQL does not answer (") + what + "): " + why, true);
    }

    std::optional<pqxx::connection> connection_;
    std::unique_ptr<pqxx::work> work_;
    std::set<std::string> prepared_;
};

} // namespace

std::unique_ptr<Database> open_postgresql(const std::string& url) {
    return std::make_unique<PostgresqlDatabase>(url);
}
