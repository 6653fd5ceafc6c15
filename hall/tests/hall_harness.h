// Real tundo-hall processes for the tests, on a fresh SQLite file or a fresh PostgreSQL
// database, and the requests the tests make of them through a real HTTP client.
#pragma once

#include "hall/database.h"
#include "test_postgres.h"
#include "tests/run_helpers.h"

#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

enum class Backing { sqlite, postgresql };
std::string backing_name(const testing::TestParamInfo<Backing>& info);
void PrintTo(Backing backing, std::ostream* out);

// Where a test's halls keep their runs.
class HallDatabase {
  public:
    HallDatabase(Backing backing, std::string url);
    Backing backing() const { return backing_; }
    // The hall's options that name it.
    std::vector<std::string> options() const;
    // A connection of the test's own, to look at the rows themselves.
    std::unique_ptr<Database> open() const;

    // The password of the PostgreSQL user, which the hall is given in PGPASSWORD, never in its
    // URL (none on SQLite).
    const std::string& password() const { return password_; }

  private:
    Backing backing_;
    TempDir folder_;
    std::string url_;
    std::string password_;
};

// A database of the kind for the test, fresh; on PostgreSQL, as REQUIRE_POSTGRES, a test is
// failed or skipped where the server cannot run.
#define MAKE_HALL_DATABASE(database, kind)                                                         \
    std::optional<HallDatabase> database;                                                          \
    if ((kind) == Backing::postgresql) {                                                           \
        REQUIRE_POSTGRES(server_of_##database);                                                    \
        database.emplace(kind, server_of_##database->url(fresh_database_name()));                  \
    } else {                                                                                       \
        database.emplace(kind, "");                                                                \
    }

// A database name no other test of this process has used.
std::string fresh_database_name();

struct Answer {
    int status = 0; // 0: no answer
    std::string text;
    nlohmann::json body; // the text as JSON, or null
    httplib::Headers headers;
};

class HallProcess {
  public:
    // Starts tundo-hall with the database's options and these, listening on a free port of
    // the loopback unless it is a worker alone; waits until it serves, or has started its
    // workers.
    HallProcess(const HallDatabase& database, const std::vector<std::string>& options = {});
    ~HallProcess();
    HallProcess(const HallProcess&) = delete;
    HallProcess& operator=(const HallProcess&) = delete;

    // Empty when it started; else why not, with its log.
    const std::string& failure() const { return failure_; }
    pid_t pid() const { return pid_; }
    int port() const { return port_; }
    std::string log() const;
    // Waits until its log holds the text; false after the time given.
    bool wait_for_log(const std::string& text, double seconds) const;

    Answer get(const std::string& path) const;
    Answer post(const std::string& path, const std::string& body,
                const std::string& type = "text/plain") const;
    // The run once its replay has given its verdict (or as it stands after the time given).
    Answer wait_for_verdict(std::int64_t id, double seconds = 60) const;

    void kill(int signal) const;
    // Waits for it to end; its status as waitpid gives it.
    int wait();

  private:
    TempDir folder_;
    pid_t pid_ = -1;
    int port_ = 0;
    bool waited_ = false;
    int status_ = 0;
    std::string failure_;
};

// The hall's options that every test's hall takes: in a build with AddressSanitizer, whose
// shadow memory needs all of the address space, a replay's address space is not limited.
std::vector<std::string> sanitizer_options();
// Waits, looking now and then, until `done` says yes; false after the time given.
bool eventually(const std::function<bool()>& done, double seconds);
bool wait_for_file(const std::string& path, double seconds = 60);

// A connection of the test's own to the hall's port, and bytes sent on it whole.
int connect_to(int port);
void send_all(int connection, const std::string& bytes);
