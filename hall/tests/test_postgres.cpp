/*
 * Keeps one PostgreSQL server for the whole test process: the first request makes it if the
 * binaries are found, later requests get the same one, and a GoogleTest environment destroys it
 * after the tests.
 */
#include "test_postgres.h"

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<PostgresServer> shared;

class StopShared : public testing::Environment {
  public:
    void TearDown() override { shared.reset(); }
};
// GoogleTest owns the environment once it is added, so nothing here deletes it.
const testing::Environment* const stop_shared = testing::AddGlobalTestEnvironment(new StopShared);

} // namespace

PostgresServer* shared_postgres(bool& missing) {
    missing = postgres_bin().empty();
    if (missing) return nullptr;
    // A server that did not start is kept too, so callers must look at its failure().
    if (!shared) shared = std::make_unique<PostgresServer>();
    return shared.get();
}

bool postgres_must_run() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

std::string postgres_missing_message() {
    return "\n*** PostgreSQL's initdb and pg_ctl are not installed (Debian's postgresql package): "
           "the tests on PostgreSQL are SKIPPED here, and fail where CI=true; install it with "
           "./test.sh or apt-get install postgresql ***\n";
}
