/*
 * Runs a set of threads that turn pending runs into written verdicts. Each thread loops in work():
 * it claims a run under a lease, replays it, and then either writes the verdict or gives the run
 * back. The threads share the database pool, the settings and one wake-up flag, guarded by the
 * mutex, which ends a rest early. A failing database or verifier leads to a pause and another
 * look, and a run that could not be given back waits for its lease to run out.
 */
#include "hall/workers.h"

#include "hall/log.h"
#include "hall/stopping.h"

#include <chrono>
#include <random>
#include <unistd.h>

namespace {

// A worker that finds the database or the verifier failing waits this long before it tries
// again, so that it does not spin while an operator mends it.
constexpr double back_off_seconds = 2;

// Host, process and worker number tell claimants apart, as in "host:4242:1:" and a random number;
// the random part tells apart two claims of the same worker.
std::string claim_token(int worker) {
    static const std::string host = [] {
        char name[256] = {};
        gethostname(name, sizeof name - 1);
        return std::string(name);
    }();
    // One generator a thread, so drawing a number needs no lock.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    return host + ":" + std::to_string(getpid()) + ":" + std::to_string(worker) + ":" +
           std::to_string(random());
}

// Fifteen significant digits without trailing zeros: 12345.0 gives "12345", where std::to_string
// would give "12345.000000".
std::string score_text(double score) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", score);
    return text;
}

// A name is put in quotes, so a player called none cannot be taken for a player without a name.
std::string verdict_in_words(const Verdict& verdict) {
    if (!verdict.verified) return "rejected: " + verdict.reason;
    std::string words = "verified";
    for (const PlayerResult& player : verdict.players)
        words += ", player " + std::to_string(player.player) + " score " +
                 score_text(player.score) + " level " + std::to_string(player.level) +
                 " difficulty " + std::to_string(player.difficulty) + " name " +
                 (player.name ? "\"" + printable(*player.name) + "\"" : "none");
    return words;
}

} // namespace

Workers::Workers(DatabasePool& pool, WorkerSettings settings, int count)
    : pool_(pool), settings_(std::move(settings)) {
    // The threads start in the constructor's body, once every member exists, because work() uses
    // the pool, the settings and the mutex straight away.
    for (int number = 1; number <= count; ++number)
        threads_.emplace_back([this, number] { work(number); });
}

Workers::~Workers() {
    stop();
}

void Workers::wake() {
    {
        std::lock_guard lock(mutex_);
        // The flag outlives the notification: if no worker is resting now, the next one to rest
        // returns at once and looks again.
        wake_ = true;
    }
    woken_.notify_one();
}

// Sets no flag itself: hall_stopping must already be true for a resting worker to leave its wait
// early. Joined threads are skipped, so the destructor may call this again.
void Workers::stop() {
    woken_.notify_all();
    for (std::thread& thread : threads_)
        if (thread.joinable()) thread.join();
}

void Workers::rest(double seconds) {
    std::unique_lock lock(mutex_);
    woken_.wait_for(lock, std::chrono::duration<double>(seconds),
                    [&] { return wake_ || hall_stopping.load(); });
    wake_ = false;
}

void Workers::work(int number) {
    const auto lease_ms = std::int64_t(settings_.lease_seconds * 1000);
    const std::string who = "worker " + std::to_string(number);
    while (hall_keeps_going()) {
        std::optional<Claim> claim;
        try {
            // The pool's handle ends with this block, so it is not held through the long replay.
            auto database = pool_.take();
            claim = claim_run(*database, claim_token(number), now_ms(), lease_ms,
                              settings_.most_attempts);
        } catch (const DatabaseError& error) {
            log_line(who + ": the database does not answer: " + error.what());
            rest(back_off_seconds);
            continue;
        }
        if (!claim) {
            rest(settings_.idle_seconds);
            continue;
        }
        ChildOutcome outcome;
        // The lease is not renewed during the replay, so it must be longer than the replay can
        // take.
        const std::optional<Verdict> verdict =
            verify_recording(claim->recording, claim->emulated_seconds, settings_.verifier,
                             hall_keeps_going, outcome);
        if (!verdict) {
            // A replay stopped with the hall is no failure: its run is given back without a log
            // line or a pause.
            if (!outcome.stopped)
                log_line(who + ": cannot verify run " + std::to_string(claim->id) + ": " +
                         (outcome.failure.empty()
                              ? "the verifier did not run: " + printable(outcome.err.substr(0, 300))
                              : outcome.failure));
            try {
                auto database = pool_.take();
                release_run(*database, *claim);
            } catch (const DatabaseError& error) {
                log_line(who + ": run " + std::to_string(claim->id) +
                         " is left to its lease: " + error.what());
            }
            if (!outcome.stopped) rest(back_off_seconds);
            continue;
        }
        const bool written = write_verdict(*claim, *verdict);
        char times[96];
        std::snprintf(times, sizeof times, "; attempt %d, %.3f s, %.3f s of CPU", claim->attempt,
                      outcome.wall_seconds, outcome.cpu_seconds);
        log_line("verification run " + std::to_string(claim->id) + " by " + who + ": " +
                 verdict_in_words(*verdict) + times +
                 (written ? "" : "; not written: another worker holds the run now"));
    }
}

// The verdict is written while the lease lasts, tried again while the database does not
// answer; once the lease is over the run is another worker's to take.
bool Workers::write_verdict(const Claim& claim, const Verdict& verdict) {
    for (;;) {
        try {
            auto database = pool_.take();
            return finish_run(*database, claim, verdict, now_ms());
        } catch (const DatabaseError& error) {
            // Looked at only after a failed try. With a lease until 10,000 ms, a failure at 9,900
            // still sleeps 500 ms and tries once more; a failure at 10,400 gives up.
            if (now_ms() >= claim.lease_until_ms || hall_stopping.load()) {
                log_line("the verdict of run " + std::to_string(claim.id) +
                         " is not written, and the run is left to its lease: " + error.what());
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }
}
