// The hall's rows, by one table of cases run on both databases, a real SQLite file and a real
// PostgreSQL server: a run stored, taken by workers, verified or rejected; the board's order;
// the schema's migrations.
#include "hall/runs.h"
#include "hall/schema.h"
#include "hall_harness.h"

#include <gtest/gtest.h>

namespace {

// Times here are plain millisecond numbers handed to each call, so a case passes the end of a
// lease by adding lease + 1 to its clock and never has to wait.
constexpr std::int64_t lease = 10'000;
// How many claims a run may have before the hall gives it up; the case of the lost workers uses up
// exactly these three and expects nothing from the fourth.
constexpr int attempts = 3;

// The digest is written into the recording too, so two digests give two different bodies. The CRLF
// line ends are there to show that the store hands the text back byte for byte, with no line end
// changed.
NewRun run_of(const std::string& digest) {
    return {digest,
            "tundo-recording 1\r\n" + digest + "\r\nend\r\n",
            "4.3",
            "0.9.0",
            "2026-12-19T06:06:05Z",
            12.5};
}

// The level defaults to 3 and the value before the difficulty is fixed at 0, since no case here
// looks at either; the score, the difficulty and the name are what the cases compare.
PlayerResult player(int number, double score, int difficulty, std::optional<std::string> name,
                    int level = 3) {
    return {number, score, level, 0, difficulty, std::move(name)};
}

// The result is a fixed text, so a case can compare what the database gives back with the same
// literal. The players are moved in, in the order given, which is also the order their places are
// expected in.
Verdict verified(int player_count, bool from_saved, std::vector<PlayerResult> players) {
    Verdict verdict;
    verdict.verified = true;
    verdict.result_json = R"({"in_step":true})";
    verdict.player_count = player_count;
    verdict.from_saved_game = from_saved;
    verdict.players = std::move(players);
    return verdict;
}

// Stores a run and gives it the verdict, as a worker would.
std::int64_t verified_run(Database& database, const std::string& digest, const Verdict& verdict,
                          std::int64_t now) {
    const std::int64_t id = store_run(database, run_of(digest), now).id;
    // A claim takes the oldest pending run, so this helper needs every earlier run to be finished
    // already; the check of the id below fails if another run was still waiting.
    const std::optional<Claim> claim =
        claim_run(database, "worker-" + digest, now, lease, attempts);
    EXPECT_TRUE(claim && claim->id == id);
    // One `now` serves for the storing, the claim and the verdict, which is why the board case
    // finds the same number as the time submitted and the time verified.
    EXPECT_TRUE(finish_run(database, *claim, verdict, now));
    return id;
}

// Keeps the board's order but only the run and the player number of each entry, so a game of two
// players shows as two pairs with the same run id.
std::vector<std::pair<std::int64_t, int>> board_of(Database& database, const BoardQuery& query) {
    std::vector<std::pair<std::int64_t, int>> runs;
    for (const BoardEntry& entry : read_board(database, query))
        runs.emplace_back(entry.run_id, entry.result.player);
    return runs;
}

// The check is a plain function pointer, so the lambdas of the table can capture nothing and get
// all they need from the database. An ASSERT that fails inside one leaves that lambda alone, and
// the cases after it still run.
struct StoreCase {
    const char* what;
    void (*check)(Database&);
};

const StoreCase cases[] = {
    {"a run sent twice is one run, kept byte for byte",
     [](Database& database) {
         const Stored first = store_run(database, run_of("a"), 1000);
         // Sent again a second later: the row must stay as it was first stored, so the time
         // submitted is still 1000 below.
         const Stored again = store_run(database, run_of("a"), 2000);
         EXPECT_FALSE(first.known);
         EXPECT_TRUE(again.known);
         EXPECT_EQ(again.id, first.id);
         EXPECT_EQ(again.state, RunState::pending);
         EXPECT_EQ(find_recording(database, first.id), run_of("a").recording);
         const std::optional<RunView> run = find_run(database, first.id);
         ASSERT_TRUE(run);
         EXPECT_EQ(run->submitted_ms, 1000);
         EXPECT_EQ(run->size, std::int64_t(run_of("a").recording.size()));
         EXPECT_EQ(run->recorded_at, "2026-12-19T06:06:05Z");
         EXPECT_EQ(run->emulated_seconds, 12.5);
         EXPECT_FALSE(find_run(database, first.id + 1));
         EXPECT_FALSE(find_recording(database, first.id + 1));
     }},
    {"the oldest pending run is taken first, and none under a lease that lasts",
     [](Database& database) {
         // Both runs arrive at time 0, so only the order in which they were stored can put a
         // before b.
         const std::int64_t a = store_run(database, run_of("a"), 0).id;
         const std::int64_t b = store_run(database, run_of("b"), 0).id;
         const auto first = claim_run(database, "one", 100, lease, attempts);
         const auto second = claim_run(database, "two", 200, lease, attempts);
         ASSERT_TRUE(first && second);
         EXPECT_EQ(first->id, a);
         EXPECT_EQ(second->id, b);
         EXPECT_EQ(first->attempt, 1);
         EXPECT_EQ(first->recording, run_of("a").recording);
         EXPECT_EQ(first->emulated_seconds, 12.5);
         // At 300 both runs are under a lease, the first until 10,100 and the second until 10,200.
         // The next claim comes at 10,101, between those two, so a is free again while b is not.
         EXPECT_FALSE(claim_run(database, "three", 300, lease, attempts));
         // Once the first lease is over, its run is another worker's, at its second attempt.
         const auto again = claim_run(database, "three", 100 + lease + 1, lease, attempts);
         ASSERT_TRUE(again);
         EXPECT_EQ(again->id, a);
         EXPECT_EQ(again->attempt, 2);
         EXPECT_TRUE(find_run(database, a)->lease_until_ms);
     }},
    {"a verdict is written only under the lease that took the run, with its board entries",
     [](Database& database) {
         const std::int64_t id = store_run(database, run_of("a"), 0).id;
         // The first worker's lease ends at 10,000 and the second claims the same run at 10,001,
         // so two claims of one run are in hand and only the later one may write.
         const auto lost = claim_run(database, "lost", 0, lease, attempts);
         const auto taken = claim_run(database, "taken", lease + 1, lease, attempts);
         ASSERT_TRUE(lost && taken);
         const Verdict verdict = verified(1, false, {player(1, 725, 5, "Ann")});
         EXPECT_FALSE(finish_run(database, *lost, verdict, lease + 2));
         EXPECT_TRUE(finish_run(database, *taken, verdict, lease + 3));
         // The same claim cannot finish its run twice; the time finished stays that of the first
         // verdict, lease + 3.
         EXPECT_FALSE(finish_run(database, *taken, verdict, lease + 4));
         const std::optional<RunView> run = find_run(database, id);
         ASSERT_TRUE(run);
         EXPECT_EQ(run->state, RunState::verified);
         EXPECT_EQ(run->finished_ms, lease + 3);
         EXPECT_FALSE(run->lease_until_ms);
         EXPECT_EQ(run->result_json, R"({"in_step":true})");
         ASSERT_EQ(run->players.size(), 1u);
         EXPECT_EQ(run->players[0].name, "Ann");
         EXPECT_EQ(run->places, std::vector<int>{1});
         // The time is far past every lease given above, so it is the finished state, not a lease,
         // that keeps the run from being taken again.
         EXPECT_FALSE(claim_run(database, "after", lease * 5, lease, attempts));
     }},
    {"a rejected run keeps its reason and is on no board",
     [](Database& database) {
         const std::int64_t id = store_run(database, run_of("a"), 0).id;
         const auto claim = claim_run(database, "w", 0, lease, attempts);
         Verdict verdict;
         verdict.reason = "out of step at checkpoint 3";
         verdict.result_json = R"({"in_step":false})";
         // A score is given along with the rejection on purpose: it must reach neither the run's
         // players nor the board.
         verdict.players = {player(1, 900, 5, "Ann")};
         ASSERT_TRUE(finish_run(database, *claim, verdict, 5));
         const std::optional<RunView> run = find_run(database, id);
         EXPECT_EQ(run->state, RunState::rejected);
         EXPECT_EQ(run->reason, "out of step at checkpoint 3");
         EXPECT_TRUE(run->players.empty());
         EXPECT_TRUE(read_board(database, {1, 0, false, 10}).empty());
         const std::vector<RunView> rejected = runs_in_state(database, RunState::rejected, 10);
         ASSERT_EQ(rejected.size(), 1u);
         EXPECT_EQ(rejected[0].id, id);
         EXPECT_TRUE(runs_in_state(database, RunState::pending, 10).empty());
     }},
    {"a run given back is taken again at once, the attempt not counted",
     [](Database& database) {
         const std::int64_t id = store_run(database, run_of("a"), 0).id;
         const auto claim = claim_run(database, "stopping", 0, lease, attempts);
         release_run(database, *claim);
         const auto again = claim_run(database, "next", 1, lease, attempts);
         ASSERT_TRUE(again);
         EXPECT_EQ(again->id, id);
         EXPECT_EQ(again->attempt, 1);
         // Both claims carry attempt 1, so the attempt number alone cannot tell them apart; the
         // one given back must be refused all the same.
         EXPECT_FALSE(finish_run(database, *claim, verified(1, false, {}), 2));
     }},
    {"a run whose every worker was lost is rejected once its last lease is over",
     [](Database& database) {
         const std::int64_t id = store_run(database, run_of("a"), 0).id;
         std::int64_t now = 0;
         // The claims come at 0, 10,001 and 20,002, each just after the lease before it is over.
         // The loop leaves `now` at 30,003, past the third lease, which ends at 30,002.
         for (int attempt = 1; attempt <= attempts; ++attempt, now += lease + 1)
             ASSERT_TRUE(claim_run(database, "w" + std::to_string(attempt), now, lease, attempts));
         // Nothing is handed out here, and the run is found rejected right after, though no worker
         // ever wrote a verdict for it.
         EXPECT_FALSE(claim_run(database, "late", now, lease, attempts));
         const std::optional<RunView> run = find_run(database, id);
         EXPECT_EQ(run->state, RunState::rejected);
         EXPECT_EQ(run->attempts, attempts);
         EXPECT_NE(run->reason.find("its replay never came back"), std::string::npos)
             << run->reason;
     }},
    {"the board: the higher score first, then the run the hall had first, then player 1",
     [](Database& database) {
         const std::int64_t low =
             verified_run(database, "low", verified(1, false, {player(1, 10, 5, std::nullopt)}), 1);
         const std::int64_t high =
             verified_run(database, "high", verified(1, false, {player(1, 5000, 5, "Ann")}), 2);
         const std::int64_t tie_first =
             verified_run(database, "tie1", verified(1, false, {player(1, 725, 3, "Bea")}), 3);
         const std::int64_t tie_second =
             verified_run(database, "tie2", verified(1, false, {player(1, 725, 5, "Cy")}), 4);
         const std::int64_t two = verified_run(
             database, "two",
             verified(2, false, {player(1, 300, 5, "P1"), player(2, 300, 5, "P2")}), 5);
         // This score would lead every board of one player, so its absence there shows that games
         // begun from a saved one are ranked apart.
         const std::int64_t saved =
             verified_run(database, "saved", verified(1, true, {player(1, 99999, 5, "Old")}), 6);
         using Runs = std::vector<std::pair<std::int64_t, int>>;
         // The query gives the number of players, the difficulty with 0 for any, whether the game
         // began from a saved one, and the most entries to return.
         EXPECT_EQ(board_of(database, {1, 0, false, 10}),
                   (Runs{{high, 1}, {tie_first, 1}, {tie_second, 1}, {low, 1}}));
         // Difficulty 5 leaves out the first of the two tied runs, which was played at 3, and the
         // others move up.
         EXPECT_EQ(board_of(database, {1, 5, false, 10}),
                   (Runs{{high, 1}, {tie_second, 1}, {low, 1}}));
         EXPECT_EQ(board_of(database, {1, 0, false, 2}), (Runs{{high, 1}, {tie_first, 1}}));
         EXPECT_EQ(board_of(database, {2, 0, false, 10}), (Runs{{two, 1}, {two, 2}}));
         EXPECT_EQ(board_of(database, {1, 0, true, 10}), (Runs{{saved, 1}}));
         EXPECT_TRUE(board_of(database, {1, 9, false, 10}).empty());
         // Each player's place is on the board of its difficulty.
         EXPECT_EQ(find_run(database, tie_second)->places, std::vector<int>{2});
         // On the board of difficulty 5 the run is third, after 5000 and 725; among all
         // difficulties it would be fourth.
         EXPECT_EQ(find_run(database, low)->places, std::vector<int>{3});
         EXPECT_EQ(find_run(database, two)->places, (std::vector<int>{1, 2}));
         const std::vector<BoardEntry> board = read_board(database, {1, 0, false, 1});
         ASSERT_EQ(board.size(), 1u);
         EXPECT_EQ(board[0].result.name, "Ann");
         EXPECT_EQ(board[0].result.score, 5000);
         EXPECT_EQ(board[0].submitted_ms, 2);
         EXPECT_EQ(board[0].verified_ms, 2);
         EXPECT_EQ(board[0].recorded_at, "2026-12-19T06:06:05Z");
     }},
    {"the schema is made once, brought no further at a later start, and a newer one refused",
     [](Database& database) {
         // The table's test has already migrated this database, so a second call finds it at the
         // newest version and returns that number.
         EXPECT_EQ(migrate(database), schema_version());
         const Statement newer{"newer", "INSERT INTO schema_migrations (version, applied_ms, what)"
                                        " VALUES ($1, 0, 'a later hall')"};
         // Writes down a version one above what this program knows, as if a later hall had used
         // the database before.
         database.run(newer, {std::int64_t(schema_version() + 1)});
         EXPECT_THROW(migrate(database), std::runtime_error);
     }},
};

class HallStore : public testing::TestWithParam<Backing> {};

TEST_P(HallStore, EveryCaseOfTheTable) {
    for (const StoreCase& store_case : cases) {
        SCOPED_TRACE(store_case.what);
        MAKE_HALL_DATABASE(database, GetParam());
        const std::unique_ptr<Database> connection = database->open();
        // The return value is the version the database had before the call, 0 for a new one. The
        // call also makes the tables the case works on, so it must come before the check.
        EXPECT_EQ(migrate(*connection), 0);
        store_case.check(*connection);
    }
}

INSTANTIATE_TEST_SUITE_P(OnBoth, HallStore, testing::Values(Backing::sqlite, Backing::postgresql),
                         backing_name);

} // namespace
