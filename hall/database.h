// One connection to the hall's database, SQLite or PostgreSQL, seen the same way: statements
// prepared once per connection and run with their parameters bound, never pasted into the SQL,
// inside transactions. What the hall does with its data is written once, over this
// (hall/runs.h), so that both databases keep the same rows by the same statements.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

struct Row {
    std::vector<Value> values;

    bool null(std::size_t column) const;
    std::int64_t integer(std::size_t column) const;
    double real(std::size_t column) const;
    std::string text(std::size_t column) const;
};

// A statement by its name and its SQL, with $1, $2, ... for its parameters; the PostgreSQL text
// where that one's differs. The name identifies the statement prepared on a connection.
struct Statement {
    const char* name;
    const char* sql;
    const char* postgresql_sql = nullptr;
};

enum class DatabaseKind { sqlite, postgresql };

// A failure of the database. `unavailable` when it does not answer (the server is down, the
// connection broke, the file is locked past the wait): the request may be tried again later,
// and the connection is not used again.
struct DatabaseError : std::runtime_error {
    DatabaseError(const std::string& what, bool unavailable)
        : std::runtime_error(what), unavailable(unavailable) {}
    bool unavailable;
};

class Database {
  public:
    virtual ~Database() = default;
    // Set once the connection has failed as unavailable: it is closed, never used again.
    bool broken = false;
    virtual DatabaseKind kind() const = 0;
    // A transaction that will write: taken at once for writing where the database locks whole
    // (SQLite), so that its reads and writes are one step.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // The statement's rows; for one that changes rows, those of its RETURNING clause.
    virtual std::vector<Row> run(const Statement& statement,
                                 std::initializer_list<Value> parameters = {}) = 0;
};

// A transaction for the length of a block: rolled back unless committed.
class Transaction {
  public:
    explicit Transaction(Database& database) : database_(database) { database_.begin(); }
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    Database& database_;
    bool done_ = false;
};

// SQLite's file at `path`, made if missing, in write-ahead mode, flushed at each commit.
std::unique_ptr<Database> open_sqlite(const std::string& path);
// A PostgreSQL server by its URL (postgresql://USER:PASSWORD@HOST:PORT/NAME?...).
std::unique_ptr<Database> open_postgresql(const std::string& url);
