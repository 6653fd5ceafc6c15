// The PostgreSQL server of the tests of one process (each test runs in a process of its own),
// started on first use and stopped after the last test.
#pragma once

#include "postgres_server.h"

#include <gtest/gtest.h>
#include <string>

// The one server of this test process, started on first use; `missing` is set when Debian's
// PostgreSQL binaries are not installed at all.
PostgresServer* shared_postgres(bool& missing);

// A test that needs PostgreSQL: with its binaries missing it fails where CI runs it, and is
// skipped with a loud message on a developer's machine; a server that does not start fails it.
#define REQUIRE_POSTGRES(server)                                                                   \
    bool postgres_missing_ = false;                                                                \
    PostgresServer* server = shared_postgres(postgres_missing_);                                   \
    if (postgres_missing_) {                                                                       \
        if (postgres_must_run()) FAIL() << postgres_missing_message();                             \
        GTEST_SKIP() << postgres_missing_message();                                                \
    }                                                                                              \
    ASSERT_TRUE(server->failure().empty()) << "PostgreSQL did not start: " << server->failure()

bool postgres_must_run();
std::string postgres_missing_message();
