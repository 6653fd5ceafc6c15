/*
 * Carries a run through its life as rows in the database: stored, leased to a worker, then
 * verified or rejected, with its board entries written beside a verified verdict. No state is kept
 * in memory between calls; the lease token in the row is what ties a claim to the later call that
 * finishes or releases it. The statements at the top are paired with small readers that take
 * columns by position, so a SELECT list and its reader must change together. Changes that need
 * several statements run inside a Transaction and last only once it is committed.
 */
#include "hall/runs.h"

namespace {

// RETURNING gives a row only when one was inserted, which is how store_run tells a new run from
// one already held. State and attempts are not named here, so they take the table's defaults;
// store_run reports a new run as pending, and the default has to agree.
const Statement insert_run{
    "insert_run",
    "INSERT INTO runs (digest, recording, size, game_version, port_version, recorded_at,"
    " emulated_seconds, submitted_ms) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"
    " ON CONFLICT (digest) DO NOTHING RETURNING id"};
const Statement run_by_digest{"run_by_digest", "SELECT id, state FROM runs WHERE digest = $1"};

// Only a lease that has run out counts: a NULL lease_until_ms makes the comparison fail, and a
// worker still within its last lease keeps the run. $2 is both the present time and the finishing
// time written.
const Statement reject_exhausted{
    "reject_exhausted",
    "UPDATE runs SET state = 'rejected', reason = $1, finished_ms = $2, lease_token = NULL,"
    " lease_until_ms = NULL"
    " WHERE state = 'pending' AND attempts >= $3 AND lease_until_ms < $2"};
// Attempts go up when the run is taken, not when it ends, so a worker that vanishes has still used
// one. The second text is for PostgreSQL, where the row lock keeps two workers from choosing the
// same run; a change to one text belongs in the other too.
const Statement claim_next{
    "claim_next",
    "UPDATE runs SET lease_token = $1, lease_until_ms = $2, attempts = attempts + 1"
    " WHERE id = (SELECT id FROM runs WHERE state = 'pending' AND attempts < $4"
    "  AND (lease_until_ms IS NULL OR lease_until_ms < $3) ORDER BY id LIMIT 1)"
    " RETURNING id, recording, emulated_seconds, attempts",
    "UPDATE runs SET lease_token = $1, lease_until_ms = $2, attempts = attempts + 1"
    " WHERE id = (SELECT id FROM runs WHERE state = 'pending' AND attempts < $4"
    "  AND (lease_until_ms IS NULL OR lease_until_ms < $3) ORDER BY id LIMIT 1"
    "  FOR UPDATE SKIP LOCKED)"
    " RETURNING id, recording, emulated_seconds, attempts"};

// The token, not the clock, decides who may finish: a worker whose lease has run out still
// succeeds if nobody has taken the run since. Clearing the token and leaving 'pending' make a
// second finish match no row.
const Statement finish{
    "finish", "UPDATE runs SET state = $1, reason = $2, result = $3, player_count = $4,"
              " from_saved_game = $5, finished_ms = $6, lease_token = NULL, lease_until_ms = NULL"
              " WHERE id = $7 AND lease_token = $8 AND state = 'pending' RETURNING id"};
// The player count and the saved-game flag are repeated on each entry, so that entries_ahead can
// rank without joining runs.
const Statement insert_entry{
    "insert_entry",
    "INSERT INTO board_entries (run_id, player, player_count, from_saved_game, difficulty,"
    " score, level, lives, name) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)"};
// Takes back the one attempt that claim_next added. The token keeps a late worker from lowering
// the count of a run that another now holds.
const Statement release{
    "release", "UPDATE runs SET lease_token = NULL, lease_until_ms = NULL, attempts = attempts - 1"
               " WHERE id = $1 AND lease_token = $2 AND state = 'pending'"};

// A $3 of 0 switches the difficulty filter off. Columns 1 to 6 must stay in the order player_of
// reads them, and the ordering must match the comparison in entries_ahead, or places and board
// would disagree.
const Statement board{
    "board",
    "SELECT e.run_id, e.player, e.score, e.level, e.lives, e.difficulty, e.name,"
    " r.recorded_at, r.submitted_ms, r.finished_ms"
    " FROM board_entries e JOIN runs r ON r.id = e.run_id"
    " WHERE e.player_count = $1 AND e.from_saved_game = $2 AND ($3 = 0 OR e.difficulty = $3)"
    " ORDER BY e.score DESC, e.run_id, e.player LIMIT $4"};
// The entries ahead of one on its board, by the same order as the board's.
const Statement entries_ahead{
    "entries_ahead",
    "SELECT COUNT(*) FROM board_entries"
    " WHERE player_count = $1 AND from_saved_game = $2 AND difficulty = $3"
    " AND (score > $4 OR (score = $4 AND (run_id < $5 OR (run_id = $5 AND player < $6))))"};

// The columns are in the order run_of reads them, 0 to 14.
const Statement run_by_id{
    "run_by_id",
    "SELECT id, state, size, game_version, port_version, recorded_at, emulated_seconds,"
    " submitted_ms, attempts, lease_until_ms, finished_ms, reason, result, player_count,"
    " from_saved_game FROM runs WHERE id = $1"};
const Statement entries_of_run{
    "entries_of_run", "SELECT player, score, level, lives, difficulty, name FROM board_entries"
                      " WHERE run_id = $1 ORDER BY player"};
const Statement recording_by_id{"recording_by_id", "SELECT recording FROM runs WHERE id = $1"};
// The same columns as run_by_id, but with a constant in the place of result: a list does not load
// every verifier's answer, and the later columns keep their positions for run_of.
const Statement runs_by_state{
    "runs_by_state",
    "SELECT id, state, size, game_version, port_version, recorded_at, emulated_seconds,"
    " submitted_ms, attempts, lease_until_ms, finished_ms, reason, '', player_count,"
    " from_saved_game FROM runs WHERE state = $1 ORDER BY id DESC LIMIT $2"};
const Statement answer{"answer", "SELECT 1"};

std::optional<std::int64_t> optional_integer(const Row& row, std::size_t column) {
    if (row.null(column)) return std::nullopt;
    return row.integer(column);
}

// A state name that state_named does not know is shown as pending. The player count and the
// saved-game flag may be NULL, as before a verdict, and then read as 0 and false.
RunView run_of(const Row& row) {
    RunView run;
    run.id = row.integer(0);
    run.state = state_named(row.text(1)).value_or(RunState::pending);
    run.size = row.integer(2);
    run.game_version = row.text(3);
    run.port_version = row.text(4);
    run.recorded_at = row.text(5);
    run.emulated_seconds = row.real(6);
    run.submitted_ms = row.integer(7);
    run.attempts = int(row.integer(8));
    run.lease_until_ms = optional_integer(row, 9);
    run.finished_ms = optional_integer(row, 10);
    run.reason = row.text(11);
    run.result_json = row.text(12);
    run.player_count = row.null(13) ? 0 : int(row.integer(13));
    run.from_saved_game = !row.null(14) && row.integer(14) != 0;
    return run;
}

// `first` is the column where the six player fields begin: 1 on the board, after the run's id, and
// 0 in entries_of_run.
PlayerResult player_of(const Row& row, std::size_t first) {
    PlayerResult player;
    player.player = int(row.integer(first));
    player.score = row.real(first + 1);
    player.level = int(row.integer(first + 2));
    player.lives = int(row.integer(first + 3));
    player.difficulty = int(row.integer(first + 4));
    if (!row.null(first + 5)) player.name = row.text(first + 5);
    return player;
}

Value optional_text(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    return *text;
}

} // namespace

// These names are what the state column holds, and the statements above spell 'pending' and
// 'rejected' themselves, so renaming one here would cut off the rows already stored.
const char* state_name(RunState state) {
    switch (state) {
    case RunState::verified:
        return "verified";
    case RunState::rejected:
        return "rejected";
    default:
        return "pending";
    }
}

// Searches by state_name, so the two cannot drift apart; a state added to the enum must be added
// to this list as well.
std::optional<RunState> state_named(const std::string& name) {
    for (RunState state : {RunState::pending, RunState::verified, RunState::rejected})
        if (name == state_name(state)) return state;
    return std::nullopt;
}

// Inserts first and looks up only on a conflict, so two senders of the same recording cannot both
// store it. The second gets the first one's id and present state, with `known` true.
Stored store_run(Database& database, const NewRun& run, std::int64_t now_ms) {
    Transaction transaction(database);
    const std::vector<Row> inserted =
        database.run(insert_run, {run.digest, run.recording, std::int64_t(run.recording.size()),
                                  run.game_version, run.port_version, run.recorded_at,
                                  run.emulated_seconds, now_ms});
    Stored stored{0, inserted.empty(), RunState::pending};
    if (inserted.empty()) {
        const Row found = database.run(run_by_digest, {run.digest}).at(0);
        stored.id = found.integer(0);
        stored.state = state_named(found.text(1)).value_or(RunState::pending);
    } else {
        stored.id = inserted.front().integer(0);
    }
    transaction.commit();
    return stored;
}

// Rejects the exhausted runs, then claims. With most_attempts 3, three claims bring attempts to 3;
// claim_next then passes the run over, and once the third lease has run out the next call here
// rejects it.
std::optional<Claim> claim_run(Database& database, const std::string& token, std::int64_t now_ms,
                               std::int64_t lease_ms, int most_attempts) {
    Transaction transaction(database);
    database.run(reject_exhausted,
                 {"its replay never came back: each of the " + std::to_string(most_attempts) +
                      " workers that took it stopped or was lost before it ended",
                  now_ms, std::int64_t(most_attempts)});
    const std::vector<Row> claimed =
        database.run(claim_next, {token, now_ms + lease_ms, now_ms, std::int64_t(most_attempts)});
    // Committed before looking whether a run was claimed, so that the rejections last even when
    // there is nothing to take.
    transaction.commit();
    if (claimed.empty()) return std::nullopt;
    const Row& row = claimed.front();
    return Claim{row.integer(0), row.text(1),         row.real(2),
                 token,          int(row.integer(3)), now_ms + lease_ms};
}

// The update comes first and acts as the test of the claim; entries are inserted only after it has
// matched the row.
bool finish_run(Database& database, const Claim& claim, const Verdict& verdict,
                std::int64_t now_ms) {
    Transaction transaction(database);
    const RunState state = verdict.verified ? RunState::verified : RunState::rejected;
    const std::vector<Row> finished = database.run(
        finish,
        {std::string(state_name(state)), verdict.verified ? Value(nullptr) : Value(verdict.reason),
         verdict.result_json.empty() ? Value(nullptr) : Value(verdict.result_json),
         std::int64_t(verdict.player_count), std::int64_t(verdict.from_saved_game), now_ms,
         claim.id, claim.token});
    if (finished.empty()) return false;
    // A rejected run gets no board entries, though its reason, player count and any answer of the
    // verifier are kept on its row.
    if (verdict.verified)
        for (const PlayerResult& player : verdict.players)
            database.run(insert_entry,
                         {claim.id, std::int64_t(player.player), std::int64_t(verdict.player_count),
                          std::int64_t(verdict.from_saved_game), std::int64_t(player.difficulty),
                          player.score, std::int64_t(player.level), std::int64_t(player.lives),
                          optional_text(player.name)});
    transaction.commit();
    return true;
}

// A claim that no longer holds the run matches no row, and the call then changes nothing and
// reports nothing.
void release_run(Database& database, const Claim& claim) {
    database.run(release, {claim.id, claim.token});
}

std::vector<BoardEntry> read_board(Database& database, const BoardQuery& query) {
    std::vector<BoardEntry> entries;
    for (const Row& row :
         database.run(board, {std::int64_t(query.player_count), std::int64_t(query.from_saved_game),
                              std::int64_t(query.difficulty), std::int64_t(query.limit)})) {
        BoardEntry entry;
        entry.run_id = row.integer(0);
        entry.result = player_of(row, 1);
        entry.recorded_at = row.text(7);
        entry.submitted_ms = row.integer(8);
        entry.verified_ms = row.integer(9);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Reads the run, then its entries, then counts the entries ahead of each player, one query apiece.
// A run without entries, such as a pending or rejected one, comes back with no players and no
// places.
std::optional<RunView> find_run(Database& database, std::int64_t id) {
    const std::vector<Row> rows = database.run(run_by_id, {id});
    if (rows.empty()) return std::nullopt;
    RunView run = run_of(rows.front());
    for (const Row& row : database.run(entries_of_run, {id})) {
        run.players.push_back(player_of(row, 0));
        const PlayerResult& player = run.players.back();
        const std::vector<Row> ahead = database.run(
            entries_ahead,
            {std::int64_t(run.player_count), std::int64_t(run.from_saved_game),
             std::int64_t(player.difficulty), player.score, id, std::int64_t(player.player)});
        // Two entries ahead make third place. `places` is filled in step with `players`, so the
        // same index serves both.
        run.places.push_back(int(ahead.at(0).integer(0)) + 1);
    }
    return run;
}

std::optional<std::string> find_recording(Database& database, std::int64_t id) {
    const std::vector<Row> rows = database.run(recording_by_id, {id});
    if (rows.empty()) return std::nullopt;
    return rows.front().text(0);
}

// Uses run_of without the entries, so players and places stay empty and result_json holds only the
// constant.
std::vector<RunView> runs_in_state(Database& database, RunState state, int limit) {
    std::vector<RunView> runs;
    for (const Row& row :
         database.run(runs_by_state, {std::string(state_name(state)), std::int64_t(limit)}))
        runs.push_back(run_of(row));
    return runs;
}

// The rows are ignored: a database that cannot answer shows itself by the exception from run.
void check_answers(Database& database) {
    database.run(answer);
}
