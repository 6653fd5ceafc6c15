// Several hall processes on one PostgreSQL server: a front end and four workers of their own,
// each replaying one run at a time; every run sent is verified, each by one worker once.
#include "hall_harness.h"
#include "recordings.h"

#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <thread>

namespace {

TEST(HallScale, FourWorkersOnOnePostgresqlVerifyEachOf200RunsOnce) {
    MAKE_HALL_DATABASE(database, Backing::postgresql);
    const std::vector<std::string> runs = quick_games(200);
    HallProcess web(*database, {"--role", "web", "--submissions-per-minute", "100000"});
    ASSERT_EQ(web.failure(), "");
    std::vector<std::unique_ptr<HallProcess>> workers;
    for (int worker = 0; worker < 4; ++worker) {
        workers.push_back(std::make_unique<HallProcess>(
            *database, std::vector<std::string>{"--role", "worker", "--workers", "1"}));
        ASSERT_EQ(workers.back()->failure(), "");
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> clients;
    for (int client = 0; client < 8; ++client)
        clients.emplace_back([&] {
            for (std::size_t at; (at = next++) < runs.size();)
                EXPECT_EQ(web.post("/api/runs", runs[at]).status, 202) << "run " << at;
        });
    for (std::thread& client : clients) client.join();

    const std::unique_ptr<Database> connection = database->open();
    const Statement by_state{"test_by_state",
                             "SELECT state, attempts, COUNT(*) FROM runs GROUP BY state, attempts"};
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> states;
    EXPECT_TRUE(eventually(
        [&] {
            states.clear();
            for (const Row& row : connection->run(by_state, {}))
                states.emplace_back(row.text(0), row.integer(1), row.integer(2));
            return states.size() == 1 && std::get<0>(states[0]) != "pending";
        },
        300));
    EXPECT_EQ(states, (std::vector<std::tuple<std::string, std::int64_t, std::int64_t>>{
                          {"verified", 1, 200}}));

    // Each run's replay is one line of one worker's log, and every worker took some.
    std::map<std::string, int> replays;
    const std::regex replayed("verification run ([0-9]+) by worker 1: verified");
    for (const auto& worker : workers) {
        const std::string log = worker->log();
        int taken = 0;
        for (std::sregex_iterator at(log.begin(), log.end(), replayed), end; at != end; ++at) {
            ++replays[(*at)[1]];
            ++taken;
        }
        EXPECT_GT(taken, 0) << log;
    }
    EXPECT_EQ(replays.size(), runs.size());
    for (const auto& [id, times] : replays) EXPECT_EQ(times, 1) << "run " << id;
}

} // namespace
