// A PostgreSQL server of the tests' own, from Debian's postgresql package: made by its initdb in
// a temporary folder, started by pg_ctl on a free port of the loopback, as an unprivileged user
// when the tests run as root (PostgreSQL refuses to run as root), with a password of its own;
// stopped and removed after the tests. A watcher process stops it too should the tests' process
// die without doing so.
#pragma once

#include <string>
#include <sys/types.h>

class PostgresServer {
  public:
    explicit PostgresServer(bool durable = false);
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Why it is not running: empty when it is.
    const std::string& failure() const { return failure_; }
    // A database of that name, made on first asking; the URL with the password in it.
    std::string url(const std::string& database);
    const std::string& password() const { return password_; }
    int port() const { return port_; }

    // The server stopped (as an operator stops it: the connections closed, the data kept) and
    // started again on the same port.
    bool stop();
    bool start();

  private:
    bool pg_ctl(const std::string& action);

    std::string bin_;
    std::string folder_;
    std::string password_;
    int port_ = 0;
    bool running_ = false;
    pid_t watcher_ = -1;
    std::string failure_;
};

// Where Debian's PostgreSQL binaries are (/usr/lib/postgresql/15/bin), or empty.
std::string postgres_bin();
