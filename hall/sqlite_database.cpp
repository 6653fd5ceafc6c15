// The hall's database in one SQLite file: each statement prepared once on the connection and
// kept, its parameters bound by their names ($1, $2, ...).
#include "hall/database.h"

#include <map>
#include <mutex>
#include <sqlite3.h>

namespace {

// How long a writer waits for another connection's transaction before the request is answered
// as one the database could not take.
constexpr int busy_wait_ms = 10000;

class SqliteDatabase : public Database {
  public:
    explicit SqliteDatabase(const std::string& path) {
        const int opened = sqlite3_open_v2(
            path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
            nullptr);
        if (opened != SQLITE_OK) {
            const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(opened);
            sqlite3_close(db_);
            db_ = nullptr;
            throw DatabaseError("cannot open " + path + ": " + why, false);
        }
        sqlite3_busy_timeout(db_, busy_wait_ms);
        sqlite3_extended_result_codes(db_, 1);
        // Write-ahead: readers never wait for the writer. FULL: a commit is on the disk before
        // the request that made it is answered, even across a power cut.
        for (const Statement& setting : settings) run(setting, {});
    }
    ~SqliteDatabase() override {
        for (auto& [name, statement] : prepared_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    DatabaseKind kind() const override { return DatabaseKind::sqlite; }

    // The process's writers take their turns here, in the order they come, before SQLite's
    // lock of the file: waiting on the file's lock itself is a sleep and a retry, ever longer,
    // which starves the unlucky of fifty at once for a second and more.
    void begin() override {
        std::unique_lock turn(writers_turn());
        run(begin_immediate, {});
        turn_ = std::move(turn);
    }
    void commit() override { end_with(commit_statement); }
    void rollback() override { end_with(rollback_statement); }

    std::vector<Row> run(const Statement& statement,
                         std::initializer_list<Value> parameters) override {
        sqlite3_stmt* prepared = prepare(statement);
        sqlite3_reset(prepared);
        sqlite3_clear_bindings(prepared);
        int number = 1;
        for (const Value& value : parameters) bind(prepared, statement, number++, value);
        std::vector<Row> rows;
        for (;;) {
            const int step = sqlite3_step(prepared);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) {
                const std::string why = sqlite3_errmsg(db_);
                sqlite3_reset(prepared);
                fail(statement, step, why);
            }
            Row row;
            const int columns = sqlite3_column_count(prepared);
            for (int column = 0; column < columns; ++column)
                row.values.push_back(read(prepared, column));
            rows.push_back(std::move(row));
        }
        sqlite3_reset(prepared);
        return rows;
    }

  private:
    static constexpr Statement settings[] = {
        {"journal", "PRAGMA journal_mode = WAL"},
        {"synchronous", "PRAGMA synchronous = FULL"},
        {"foreign_keys", "PRAGMA foreign_keys = ON"},
    };
    static constexpr Statement begin_immediate{"begin", "BEGIN IMMEDIATE"};
    static constexpr Statement commit_statement{"commit", "COMMIT"};
    static constexpr Statement rollback_statement{"rollback", "ROLLBACK"};

    static std::mutex& writers_turn() {
        static std::mutex turn;
        return turn;
    }

    void end_with(const Statement& statement) {
        const std::unique_lock turn = std::move(turn_);
        run(statement, {});
    }

    [[noreturn]] void fail(const Statement& statement, int code, const std::string& why) {
        const int primary = code & 0xff;
        throw DatabaseError(std::string("SQLite, ") + statement.name + ": " + why,
                            primary == SQLITE_BUSY || primary == SQLITE_LOCKED ||
                                primary == SQLITE_IOERR || primary == SQLITE_FULL);
    }

    sqlite3_stmt* prepare(const Statement& statement) {
        if (const auto found = prepared_.find(statement.name); found != prepared_.end())
            return found->second;
        sqlite3_stmt* prepared = nullptr;
        const int code = sqlite3_prepare_v3(db_, statement.sql, -1, SQLITE_PREPARE_PERSISTENT,
                                            &prepared, nullptr);
        if (code != SQLITE_OK) fail(statement, code, sqlite3_errmsg(db_));
        prepared_.emplace(statement.name, prepared);
        return prepared;
    }

    void bind(sqlite3_stmt* prepared, const Statement& statement, int number, const Value& value) {
        const std::string name = "$" + std::to_string(number);
        const int index = sqlite3_bind_parameter_index(prepared, name.c_str());
        if (index == 0) throw std::logic_error(std::string(statement.name) + " has no " + name);
        int code = SQLITE_OK;
        if (const auto* integer = std::get_if<std::int64_t>(&value))
            code = sqlite3_bind_int64(prepared, index, *integer);
        else if (const auto* real = std::get_if<double>(&value))
            code = sqlite3_bind_double(prepared, index, *real);
        else if (const auto* text = std::get_if<std::string>(&value))
            code = sqlite3_bind_text64(prepared, index, text->data(), text->size(),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
        else
            code = sqlite3_bind_null(prepared, index);
        if (code != SQLITE_OK) fail(statement, code, sqlite3_errmsg(db_));
    }

    static Value read(sqlite3_stmt* prepared, int column) {
        switch (sqlite3_column_type(prepared, column)) {
        case SQLITE_INTEGER:
            return std::int64_t(sqlite3_column_int64(prepared, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(prepared, column);
        case SQLITE_NULL:
            return nullptr;
        default: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(prepared, column));
            return std::string(bytes ? bytes : "",
                               std::size_t(sqlite3_column_bytes(prepared, column)));
        }
        }
    }

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> prepared_;
    std::unique_lock<std::mutex> turn_;
};

} // namespace

std::unique_ptr<Database> open_sqlite(const std::string& path) {
    return std::make_unique<SqliteDatabase>(path);
}
