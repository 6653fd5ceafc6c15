// tundo-hall: the hall of fame's server (docs/hall.md).
#include "hall/api.h"
#include "hall/database_pool.h"
#include "hall/hall_options.h"
#include "hall/http_server.h"
#include "hall/log.h"
#include "hall/schema.h"
#include "hall/stopping.h"
#include "hall/verifier_program.h"
#include "hall/workers.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "tundo-hall: %s\n", message.c_str());
    std::exit(1);
}

// Returns a function that opens one connection each time it is called. It holds its own copy of
// the URL or path, so it does not depend on options.
DatabasePool::Opener database_opener(const HallOptions& options, std::string& described) {
    if (!options.database.empty()) {
        described = options.database;
        // A server that does not answer is told as such after this long, not after libpq's
        // default of waiting for ever.
        setenv("PGCONNECT_TIMEOUT", "5", 0);
        return [url = options.database] { return open_postgresql(url); };
    }
    namespace fs = std::filesystem;
    std::error_code error;
    // A folder made here is open to its owner alone; one that is already there keeps its mode.
    if (!fs::is_directory(options.data_dir, error)) {
        fs::create_directories(options.data_dir, error);
        if (error) fail("cannot make the data folder " + options.data_dir + ": " + error.message());
        chmod(options.data_dir.c_str(), 0700);
    }
    // Made absolute, so that a connection opened later finds the same file whatever the current
    // folder is by then.
    const std::string path =
        (fs::absolute(options.data_dir) / "hall.sqlite").lexically_normal().string();
    described = "SQLite " + path;
    return [path] { return open_sqlite(path); };
}

// An address with colons gets brackets, "::1" becoming "[::1]", to keep them apart from the port's
// colon.
std::string url_host(const std::string& host) {
    return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

} // namespace

int main(int argc, char** argv) {
    const HallOptions options = read_hall_options(argc, argv);
    // The signals that stop the hall are taken by one thread of its own; every thread started
    // after this inherits the mask, and a replay's child clears it.
    sigset_t stopping;
    sigemptyset(&stopping);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stopping, signal);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    // A write to a closed pipe or socket then returns an error instead of ending the process, a
    // log line's write included.
    std::signal(SIGPIPE, SIG_IGN);

    // Stays empty unless the hall runs as root, and --verify-user is then not looked at. A name
    // with uid 0 is refused like an unknown one, since the replays would run as root after all.
    std::optional<UserIdentity> user;
    if (geteuid() == 0) {
        user = user_named(options.verify_user);
        if (!user || user->uid == 0)
            fail("running as root, the hall replays runs as another user, and '" +
                 options.verify_user + "' is none: name one with --verify-user");
    }
    if (!options.site.empty() && !std::filesystem::is_directory(options.site))
        fail("the web page's folder " + options.site +
             " is not there: build it with ./web.sh --build");

    VerifierSettings verifier;
    verifier.tundo = verifier_path(options.tundo);
    verifier.most_cpu_seconds = options.most_cpu_seconds;
    // From MiB to bytes: 512 becomes 536870912, and 0 stays 0.
    verifier.address_space_bytes = options.memory_mib << 20;
    verifier.user = user;
    const char* temporary = std::getenv("TMPDIR");
    verifier.work_root = temporary && *temporary ? temporary : "/tmp";
    std::string reason;
    // Asked in every role, web too, because the hall below is given the versions; and before the
    // database is opened, so that an unusable --tundo ends the program with the schema untouched.
    const std::optional<VerifierVersions> versions = verifier_versions(verifier, reason);
    if (!versions) fail("cannot use " + verifier.tundo + " to verify: " + reason);

    const double longest = longest_wall_seconds(verifier);
    // 0 means that --lease was not given. A lease no longer than the longest replay could run out
    // while its worker is still busy, and another could take the same run, so an equal one is
    // refused too.
    const double lease = options.lease_seconds ? options.lease_seconds : longest + 30;
    if (lease <= longest)
        fail("--lease must outlast the longest replay, " + std::to_string(int(longest)) +
             " s with --cpu-limit " + std::to_string(int(options.most_cpu_seconds)));

    std::string described;
    const DatabasePool::Opener opener = database_opener(options, described);
    log_line("tundo-hall " TUNDO_VERSION ", role " + std::string(role_name(options.role)) +
             ", database " + described + ", verifier " + verifier.tundo + " (game " +
             versions->game + ", port " + versions->port + ")" +
             (user ? ", replays as " + options.verify_user : ""));
    try {
        // This connection lives only as long as the try block. The schema is brought up to date
        // before the pool, the workers and the server are made, so none of them starts on an older
        // one.
        const auto database = opener();
        const int before = migrate(*database);
        if (before != schema_version())
            log_line("the database's schema brought from version " + std::to_string(before) +
                     " to " + std::to_string(schema_version()));
    } catch (const std::exception& error) {
        fail(std::string("cannot use the database: ") + error.what());
    }

    const bool serves = options.role != HallRole::worker;
    const bool verifies = options.role != HallRole::web;
    // A connection for each serving thread and each worker that the role runs, and one more: with
    // the defaults 32 + 2 + 1 = 35, for web alone 33, for worker alone 3.
    DatabasePool pool(
        opener, std::size_t((serves ? options.threads : 0) + (verifies ? options.workers : 0) + 1));
    std::unique_ptr<Workers> workers;
    if (verifies)
        workers = std::make_unique<Workers>(pool, WorkerSettings{verifier, lease}, options.workers);

    ServerLimits limits;
    limits.most_body_bytes = options.most_body_bytes;
    limits.threads = options.threads;
    HttpServer server(limits);
    // The callback holds workers by reference and tests it, since the web role has none. workers
    // is declared before hall and so outlives it.
    Hall hall{pool,
              {*versions,
               {options.most_hours * 3600},
               options.submissions_per_minute,
               options.site,
               role_name(options.role)},
              RateLimit(options.submissions_per_minute),
              [&workers] {
                  if (workers) workers->wake();
              }};
    if (serves) {
        route_hall(server, hall);
        if (!server.bind_address(options.host, options.port, reason))
            fail("cannot listen on " + url_host(options.host) + ":" + std::to_string(options.port) +
                 ": " + reason);
        log_line("serving on http://" + url_host(options.host) + ":" +
                 std::to_string(server.bound_port()) + "/ (the board: /hall)");
    }

    // sigwait needs the signals blocked, as they are above. hall_stopping is set before the wake,
    // so that whatever the wake rouses can already see it.
    std::thread signals([&] {
        int signal = 0;
        sigwait(&stopping, &signal);
        log_line(std::string("stopping on ") + strsignal(signal));
        hall_stopping = true;
        server.stop_serving();
        if (workers) workers->wake();
    });
    // serve returns once it is stopped and its connections have ended. A hall that only verifies
    // has no such loop, so the main thread waits here for the signal instead.
    if (serves) {
        server.serve();
    } else {
        signals.join();
    }
    // Joined already in the worker role, where a second join would throw. The thread uses workers,
    // so it must be over before they are stopped, and a std::thread destroyed while joinable would
    // end the program.
    if (signals.joinable()) signals.join();
    if (workers) workers->stop();
    log_line("stopped");
    return 0;
}
