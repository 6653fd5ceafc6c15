// What the hall keeps of the runs sent to it, and every change made to them: written once over
// Database, so that SQLite and PostgreSQL hold the same rows by the same statements.
#pragma once

#include "hall/database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class RunState { pending, verified, rejected };
const char* state_name(RunState state);
std::optional<RunState> state_named(const std::string& name);

// A recording as it is stored when it is sent, before any replay.
struct NewRun {
    std::string digest;
    std::string recording;
    std::string game_version;
    std::string port_version;
    std::string recorded_at; // the recording's own date, as its header says it
    double emulated_seconds; // the sum of its waits
};

struct Stored {
    std::int64_t id;
    bool known; // sent before: the run it was then
    RunState state;
};

// Stores the run in one statement, or finds it by its digest when it was sent before.
Stored store_run(Database& database, const NewRun& run, std::int64_t now_ms);

// A run taken by a worker to verify.
struct Claim {
    std::int64_t id;
    std::string recording;
    double emulated_seconds;
    std::string token; // the lease's, unique to this taking of the run
    int attempt;       // 1 for the first worker to take it
    std::int64_t lease_until_ms;
};

// Takes the oldest pending run that no live lease holds, for `lease_ms`: in one transaction,
// the row locked and passed over by the others' at once (PostgreSQL's SKIP LOCKED; SQLite's
// transaction writes alone). A run taken `most_attempts` times whose last lease ran out as well
// is rejected first, as one whose replay never comes back.
std::optional<Claim> claim_run(Database& database, const std::string& token, std::int64_t now_ms,
                               std::int64_t lease_ms, int most_attempts);

struct PlayerResult {
    int player;
    double score;
    int level;
    int lives;
    int difficulty;
    std::optional<std::string> name; // entered on the top ten in that game
};

struct Verdict {
    bool verified = false;
    std::string reason;      // why not
    std::string result_json; // the verifier's whole answer, or empty
    int player_count = 0;
    bool from_saved_game = false;
    std::vector<PlayerResult> players;
};

// Writes the verdict of the claim, with the run's board entries, in one transaction; false when
// the claim's lease was no longer the run's (another worker took it), and nothing is written.
bool finish_run(Database& database, const Claim& claim, const Verdict& verdict,
                std::int64_t now_ms);

// Gives a claimed run back unverified (a worker stopping), its attempt not counted.
void release_run(Database& database, const Claim& claim);

struct BoardQuery {
    int player_count = 1;
    int difficulty = 0; // 0: every difficulty
    bool from_saved_game = false;
    int limit = 10;
};

struct BoardEntry {
    std::int64_t run_id;
    PlayerResult result;
    std::string recorded_at;
    std::int64_t submitted_ms;
    std::int64_t verified_ms;
};

// Best first, as the game's top ten orders them: the higher score; of equal scores the run
// the hall had first (as on the game's board, where the older of equal scores stays higher),
// then player 1 before player 2.
std::vector<BoardEntry> read_board(Database& database, const BoardQuery& query);

struct RunView {
    std::int64_t id;
    RunState state;
    std::int64_t size;
    std::string game_version;
    std::string port_version;
    std::string recorded_at;
    double emulated_seconds;
    std::int64_t submitted_ms;
    int attempts;
    std::optional<std::int64_t> lease_until_ms;
    std::optional<std::int64_t> finished_ms;
    std::string reason;
    std::string result_json;
    int player_count;
    bool from_saved_game;
    std::vector<PlayerResult> players;
    std::vector<int> places; // each player's place on the board of its difficulty
};

std::optional<RunView> find_run(Database& database, std::int64_t id);
std::optional<std::string> find_recording(Database& database, std::int64_t id);
// The runs in a state, the latest first, without their players.
std::vector<RunView> runs_in_state(Database& database, RunState state, int limit);
// A statement that reads nothing, for the health check.
void check_answers(Database& database);
