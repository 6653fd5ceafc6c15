// The workers of one hall process: each takes a pending run from the database, replays it by
// tundo --verify in a confined child, and writes the verdict, one run at a time; with several
// hall processes on one PostgreSQL, each run is taken by one worker, and a run whose worker was
// lost is taken again by another once its lease has run out.
#pragma once

#include "hall/database_pool.h"
#include "hall/verification.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct WorkerSettings {
    VerifierSettings verifier;
    double lease_seconds;
    int most_attempts = 3;
    double idle_seconds = 0.5; // between looks at the database while nothing waits
};

class Workers {
  public:
    Workers(DatabasePool& pool, WorkerSettings settings, int count);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // A run was stored by this process: a worker waiting looks at once.
    void wake();
    // Ends every worker: a replay in progress is stopped and its run given back.
    void stop();

  private:
    void work(int number);
    bool write_verdict(const Claim& claim, const Verdict& verdict);
    void rest(double seconds);

    DatabasePool& pool_;
    WorkerSettings settings_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wake_ = false;
};
