// The hall's faults, with real processes and real databases: a worker killed in the middle of a
// replay, the hall killed in the middle of submissions, the PostgreSQL server stopped and
// started again under load.
#include "hall/runs.h"
#include "hall_harness.h"
#include "recordings.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace {

class HallFaults : public testing::TestWithParam<Backing> {};

// The verifier as the hall runs it, but holding a replay until it is killed: it says it has
// started (its process id, in HOLD/started) and waits on a FIFO no one writes, then would be
// the real game. Its --version is the game's, at once.
std::string holding_verifier(const TempDir& hold) {
    chmod(hold.path.c_str(), 0777);
    const std::string never = hold / "never";
    mkfifo(never.c_str(), 0666);
    chmod(never.c_str(), 0666);
    const std::string script = hold / "holding-tundo";
    write_file(script, "#!/bin/sh\n"
                       "if [ \"$1\" = --verify ]; then\n"
                       "    echo $$ > '" +
                           hold / "started.new" +
                           "'\n"
                           "    mv '" +
                           hold / "started.new" + "' '" + hold / "started" +
                           "'\n"
                           "    exec 3<> '" +
                           never +
                           "'\n"
                           "    read -r _ <&3\n"
                           "fi\n"
                           "exec '" TUNDO_EXE "' \"$@\"\n");
    chmod(script.c_str(), 0755);
    return script;
}

// Gone, or dead and waiting for its new parent to reap it.
bool process_gone(pid_t pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t state = stat.rfind(')');
    return stat.empty() || (state != stat.npos && stat.compare(state, 3, ") Z") == 0);
}

TEST_P(HallFaults, AWorkerKilledInTheMiddleOfAReplayLeavesTheRunToAnother) {
    MAKE_HALL_DATABASE(database, GetParam());
    TempDir hold;
    const std::string verifier = holding_verifier(hold);
    const std::vector<std::string> short_lease = {"--cpu-limit", "1",         "--lease",
                                                  "5",           "--workers", "1"};
    std::vector<std::string> holding = short_lease;
    holding.insert(holding.end(), {"--tundo", verifier});
    const std::string recording = quick_game(0);

    std::int64_t id = 0;
    pid_t replay = 0;
    {
        HallProcess lost(*database, holding);
        ASSERT_EQ(lost.failure(), "");
        id = lost.post("/api/runs", recording).body.value("id", std::int64_t(0));
        ASSERT_TRUE(wait_for_file(hold / "started")) << lost.log();
        replay = std::stoi(read_file(hold / "started"));
        lost.kill(SIGKILL);
        lost.wait();
    }
    // The replay went with its worker, and the run waits under the lease its worker took.
    EXPECT_TRUE(eventually([&] { return process_gone(replay); }, 10)) << "the replay lives on";
    const std::optional<RunView> waiting = find_run(*database->open(), id);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->state, RunState::pending);
    EXPECT_EQ(waiting->attempts, 1);
    EXPECT_TRUE(waiting->lease_until_ms);
    HallProcess other(*database, short_lease);
    ASSERT_EQ(other.failure(), "");

    const Answer run = other.wait_for_verdict(id);
    EXPECT_EQ(run.body.value("status", ""), "verified") << run.text << other.log();
    EXPECT_EQ(run.body.value("attempts", 0), 2);
    EXPECT_NE(other.log().find("verification run " + std::to_string(id) + " by worker 1: verified"),
              std::string::npos)
        << other.log();
}

TEST_P(HallFaults, TheHallKilledInTheMiddleOfSubmissionsKeepsEachRunWholeOrNotAtAll) {
    MAKE_HALL_DATABASE(database, GetParam());
    const std::vector<std::string> runs = quick_games(40);
    const std::string half_sent = quick_game(100);
    std::vector<int> answered(runs.size(), 0);
    std::vector<std::int64_t> ids(runs.size(), 0);
    {
        HallProcess hall(*database, {"--role", "web", "--submissions-per-minute", "1000"});
        ASSERT_EQ(hall.failure(), "");
        // One submission stops halfway through its body, and stays so.
        const int partial = connect_to(hall.port());
        send_all(partial, "POST /api/runs HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                              std::to_string(half_sent.size()) + "\r\n\r\n" +
                              half_sent.substr(0, half_sent.size() / 2));
        // The client that has the tenth run stored kills the hall, while the others' are on
        // their way.
        std::atomic<std::size_t> next{0};
        std::atomic<int> stored{0};
        std::vector<std::thread> clients;
        for (int client = 0; client < 8; ++client)
            clients.emplace_back([&] {
                for (std::size_t at; (at = next++) < runs.size();) {
                    const Answer answer = hall.post("/api/runs", runs[at]);
                    answered[at] = answer.status;
                    ids[at] =
                        answer.body.is_object() ? answer.body.value("id", std::int64_t(0)) : 0;
                    if (answer.status == 202 && ++stored == 10) hall.kill(SIGKILL);
                }
            });
        for (std::thread& client : clients) client.join();
        hall.wait();
        close(partial);
    }
    const std::unique_ptr<Database> connection = database->open();
    const Statement rows{"test_rows", "SELECT recording, size, digest FROM runs"};
    std::set<std::string> kept;
    for (const Row& row : connection->run(rows, {})) {
        const std::string recording = row.text(0);
        EXPECT_EQ(row.integer(1), std::int64_t(recording.size()));
        EXPECT_NE(std::find(runs.begin(), runs.end(), recording), runs.end())
            << "a recording that is no run sent whole: " << recording.size() << " bytes";
        kept.insert(recording);
    }
    if (GetParam() == Backing::sqlite) {
        const Statement check{"test_integrity", "PRAGMA integrity_check"};
        EXPECT_EQ(connection->run(check, {}).at(0).text(0), "ok");
    }
    // Every run answered as stored is there; the one cut off is not; once the hall is back,
    // every run sent again is taken, the stored ones as runs it had.
    HallProcess back(*database, {"--role", "web", "--submissions-per-minute", "1000"});
    ASSERT_EQ(back.failure(), "");
    for (std::size_t at = 0; at < runs.size(); ++at) {
        if (answered[at] == 202) {
            EXPECT_TRUE(kept.contains(runs[at])) << "run " << at << " was answered 202";
            EXPECT_EQ(back.get("/api/runs/" + std::to_string(ids[at]) + "/recording").text,
                      runs[at]);
        }
        const Answer again = back.post("/api/runs", runs[at]);
        EXPECT_EQ(again.status, kept.contains(runs[at]) ? 200 : 202) << again.text;
    }
    EXPECT_FALSE(kept.contains(half_sent));
    EXPECT_LT(kept.size(), runs.size()) << "the hall was killed after every run was in";
}

INSTANTIATE_TEST_SUITE_P(OnBoth, HallFaults, testing::Values(Backing::sqlite, Backing::postgresql),
                         backing_name);

TEST(HallFaults, ThePostgresqlServerStoppedUnderLoadLosesNoRunAndAnswersNoneItDidNotStore) {
    MAKE_HALL_DATABASE(database, Backing::postgresql);
    bool missing = false;
    PostgresServer& server = *shared_postgres(missing);
    const std::vector<std::string> runs = quick_games(60);
    HallProcess hall(*database, {"--submissions-per-minute", "100000", "--workers", "2"});
    ASSERT_EQ(hall.failure(), "");
    // Clients send the runs round and round, as players would send theirs, until told to stop;
    // a 503 says to send it again. What each run was answered as stored under is kept.
    std::mutex mutex;
    std::vector<std::int64_t> ids(runs.size(), 0);
    std::size_t stored = 0;
    std::atomic<std::size_t> next{0};
    std::atomic<int> unavailable{0};
    std::atomic<int> answered_since{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> clients;
    for (int client = 0; client < 6; ++client)
        clients.emplace_back([&] {
            while (!done) {
                const std::size_t at = next++ % runs.size();
                const Answer answer = hall.post("/api/runs", runs[at]);
                if (answer.status != 202 && answer.status != 200) {
                    EXPECT_EQ(answer.status, 503) << answer.text;
                    ++unavailable;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    continue;
                }
                ++answered_since;
                const std::int64_t id = answer.body.value("id", std::int64_t(0));
                std::lock_guard lock(mutex);
                if (!ids[at]) ++stored;
                EXPECT_TRUE(!ids[at] || ids[at] == id) << "run " << at << " is two runs";
                ids[at] = id;
            }
        });
    auto stored_now = [&] {
        std::lock_guard lock(mutex);
        return stored;
    };
    EXPECT_TRUE(eventually([&] { return stored_now() >= 15; }, 60));
    ASSERT_TRUE(server.stop()) << server.failure();
    EXPECT_TRUE(eventually([&] { return unavailable >= 20; }, 60));
    const Answer health = hall.get("/api/health");
    EXPECT_EQ(health.status, 503);
    EXPECT_EQ(health.body.value("database", ""), "does not answer");
    ASSERT_TRUE(server.start()) << server.failure();
    answered_since = 0;
    EXPECT_TRUE(
        eventually([&] { return stored_now() == runs.size() && answered_since >= 120; }, 120));
    done = true;
    for (std::thread& client : clients) client.join();

    EXPECT_EQ(hall.get("/api/health").status, 200);
    for (std::size_t at = 0; at < runs.size(); ++at) {
        ASSERT_NE(ids[at], 0) << "run " << at;
        EXPECT_EQ(hall.get("/api/runs/" + std::to_string(ids[at]) + "/recording").text, runs[at])
            << "run " << at << " was answered as stored";
        EXPECT_EQ(hall.wait_for_verdict(ids[at]).body.value("status", ""), "verified")
            << "run " << at;
    }
    const Statement count{"test_count", "SELECT COUNT(*) FROM runs"};
    EXPECT_EQ(database->open()->run(count, {}).at(0).integer(0), std::int64_t(runs.size()));
    EXPECT_NE(hall.log().find("the database does not answer"), std::string::npos);
}

} // namespace
