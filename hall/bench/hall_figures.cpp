// The hall's figures, on this machine, SQLite and PostgreSQL side by side in one run: the
// latency of a submission with many clients sending at once, and the runs a worker verifies in
// a second. A load generator of its own: each client a thread that sends its runs one after
// another, each on a new connection as a player's game or page would, through cpp-httplib's
// client; the halls and the PostgreSQL server are real processes, the server with its default
// durability (a commit flushed to the disk).
//
// Usage: tundo_hall_figures [--rounds N] [--clients N] [--each N] [--long-games N]
#include "hall/database.h"
#include "hall/tests/hall_harness.h"
#include "hall/tests/postgres_server.h"
#include "hall/tests/recordings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
    int rounds = 3;
    int clients = 50;
    int each = 8;        // runs each client sends in a round
    int long_games = 12; // the bot's games of 110 levels verified
};

Settings read_settings(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (option == "--rounds")
            settings.rounds = value;
        else if (option == "--clients")
            settings.clients = value;
        else if (option == "--each")
            settings.each = value;
        else if (option == "--long-games")
            settings.long_games = value;
        else {
            std::fprintf(stderr, "usage: tundo_hall_figures [--rounds N] [--clients N] [--each N] "
                                 "[--long-games N]\n");
            std::exit(2);
        }
    }
    return settings;
}

double percentile(std::vector<double> values, double part) {
    std::sort(values.begin(), values.end());
    if (values.empty()) return 0;
    const auto at = std::size_t(std::min(double(values.size() - 1), part * double(values.size())));
    return values[at];
}

// A database of its own for each round: a fresh SQLite folder, or a fresh database on the one
// server.
std::unique_ptr<HallDatabase> fresh(Backing backing, PostgresServer& server) {
    static int made = 0;
    return std::make_unique<HallDatabase>(
        backing, backing == Backing::postgresql ? server.url("figures_" + std::to_string(getpid()) +
                                                             "_" + std::to_string(++made))
                                                : "");
}

// Every client's runs sent at once; each submission's time from its sending to its answer.
std::vector<double> submission_ms(const HallProcess& hall, const std::vector<std::string>& runs,
                                  const Settings& settings, int& failures) {
    std::vector<std::vector<double>> each(std::size_t(settings.clients));
    std::vector<int> failed(std::size_t(settings.clients), 0);
    std::vector<std::thread> clients;
    for (int client = 0; client < settings.clients; ++client)
        clients.emplace_back([&, client] {
            for (int n = 0; n < settings.each; ++n) {
                const std::string& run = runs[std::size_t(client * settings.each + n)];
                const auto sent = Clock::now();
                const int status = hall.post("/api/runs", run).status;
                each[std::size_t(client)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (status != 202) ++failed[std::size_t(client)];
            }
        });
    for (std::thread& client : clients) client.join();
    std::vector<double> all;
    for (std::size_t client = 0; client < each.size(); ++client) {
        all.insert(all.end(), each[client].begin(), each[client].end());
        failures += failed[client];
    }
    return all;
}

// Runs stored first, then one worker process with this many workers started: the runs it
// verifies a second, from its start to the last verdict.
double verified_per_second(const HallDatabase& database, const std::vector<std::string>& runs,
                           int workers) {
    {
        HallProcess web(database, {"--role", "web", "--submissions-per-minute", "100000"});
        for (const std::string& run : runs) web.post("/api/runs", run);
    }
    const std::unique_ptr<Database> connection = database.open();
    const Statement pending{"figures_pending", "SELECT COUNT(*) FROM runs WHERE state = 'pending'"};
    const auto started = Clock::now();
    HallProcess worker(database, {"--role", "worker", "--workers", std::to_string(workers)});
    eventually([&] { return connection->run(pending, {}).at(0).integer(0) == 0; }, 3600);
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return double(runs.size()) / seconds;
}

const char* name_of(Backing backing) {
    return backing == Backing::sqlite ? "SQLite" : "PostgreSQL";
}

} // namespace

int main(int argc, char** argv) {
    const Settings settings = read_settings(argc, argv);
    PostgresServer server(true);
    if (!server.failure().empty()) {
        std::fprintf(stderr, "tundo_hall_figures: PostgreSQL: %s\n", server.failure().c_str());
        return 1;
    }
    std::fprintf(stderr, "making %d quick games and %d of the bot's games of 110 levels\n",
                 settings.clients * settings.each, settings.long_games);
    const std::vector<std::string> runs = quick_games(settings.clients * settings.each);
    std::vector<std::future<std::string>> making;
    for (int game = 0; game < settings.long_games; ++game)
        making.push_back(std::async(std::launch::async, [game] {
            char seed[16];
            std::snprintf(seed, sizeof seed, "%02d:00:00", 6 + game % 12);
            return record_script(bot_presses(110, 1 + game % 9, seed));
        }));
    std::vector<std::string> long_games;
    for (auto& game : making) long_games.push_back(game.get());

    const Backing backings[] = {Backing::sqlite, Backing::postgresql};
    std::vector<double> latencies[2];
    std::vector<double> round_medians[2];
    std::vector<double> rates[2][3];
    int failures[2] = {0, 0};
    // Round after round, each database in turn, so that both meet the machine's same moments.
    for (int round = 1; round <= settings.rounds; ++round)
        for (int b = 0; b < 2; ++b) {
            std::fprintf(stderr, "round %d, %s\n", round, name_of(backings[b]));
            {
                const auto database = fresh(backings[b], server);
                HallProcess hall(*database, {"--role", "web", "--submissions-per-minute", "100000",
                                             "--threads", "64"});
                const std::vector<double> times = submission_ms(hall, runs, settings, failures[b]);
                latencies[b].insert(latencies[b].end(), times.begin(), times.end());
                round_medians[b].push_back(percentile(times, 0.5));
            }
            rates[b][0].push_back(verified_per_second(*fresh(backings[b], server), runs, 1));
            rates[b][1].push_back(verified_per_second(*fresh(backings[b], server), runs, 4) / 4);
            rates[b][2].push_back(verified_per_second(*fresh(backings[b], server), long_games, 1));
        }

    auto spread = [](const std::vector<double>& values, const char* form) {
        char text[128];
        std::snprintf(text, sizeof text, (std::string(form) + " / " + form + " / " + form).c_str(),
                      *std::min_element(values.begin(), values.end()), percentile(values, 0.5),
                      *std::max_element(values.begin(), values.end()));
        return std::string(text);
    };
    std::printf("| | SQLite | PostgreSQL |\n|---|---|---|\n");
    std::printf("| submission latency, %d clients at once: median | %.1f ms | %.1f ms |\n",
                settings.clients, percentile(latencies[0], 0.5), percentile(latencies[1], 0.5));
    std::printf("| submission latency, %d clients at once: 99th percentile | %.1f ms | %.1f ms |\n",
                settings.clients, percentile(latencies[0], 0.99), percentile(latencies[1], 0.99));
    std::printf("| the rounds' medians, least / median / most | %s ms | %s ms |\n",
                spread(round_medians[0], "%.1f").c_str(), spread(round_medians[1], "%.1f").c_str());
    std::printf("| submissions not answered 202 | %d of %zu | %d of %zu |\n", failures[0],
                latencies[0].size(), failures[1], latencies[1].size());
    const char* rows[] = {"short runs verified a second, one worker",
                          "short runs verified a second per worker, four workers",
                          "110-level runs verified a second, one worker"};
    for (int row = 0; row < 3; ++row)
        std::printf("| %s, least / median / most | %s | %s |\n", rows[row],
                    spread(rates[0][row], "%.1f").c_str(), spread(rates[1][row], "%.1f").c_str());
    return 0;
}
