// The points of a game where two plays of it can be compared: the game marks them as it passes
// them, and a recording writes them down while a replay compares them with the recording's.
// Marking one charges nothing and draws nothing, so a game is the same with or without anyone
// looking.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class CheckpointKind {
    game_start,     // a game or the practice level chosen; note: new, saved or practice
    level_start,    // a level's card is about to be shown
    level_won,      // the snake has reached the window
    level_lost,     // the level is lost: a life gone
    challenge_won,  // a challenge stage's end
    challenge_lost, //
    bonus_stage,    // the bonus stage's end
    warp_zone,      // the warp zone's end
    top_ten,        // a name entered on the top ten; note: the name
    player_out,     // one player's game over while the other plays on
    game_over,      // the game's end: nobody has a life left, or the game was left
};

// The kind's name in a recording ("level-start"), and back.
std::string_view checkpoint_name(CheckpointKind kind);
std::optional<CheckpointKind> checkpoint_kind_named(std::string_view name);

// The 64-bit FNV-1a hash of what is added: each byte one step (exclusive or, then the prime's
// product), and a 32-bit word one step whole, so that the state's thousands of numbers cost a
// step each.
struct Fnv1a64 {
    std::uint64_t value = 0xcbf29ce484222325ULL;

    void add(std::string_view bytes) {
        for (unsigned char c : bytes) add_u32(c);
    }
    void add_u32(std::uint32_t word) {
        value ^= word;
        value *= 0x100000001b3ULL;
    }
};

// Named values of the game, each a word without blanks or a name in double quotes.
using CheckpointFields = std::vector<std::pair<std::string, std::string>>;

// What the game hands in so that the machine can read it without knowing it: the whole state,
// hashed into the digest and as text for a report, the few values a checkpoint names, and each
// player's result.
struct GameReadings {
    std::function<void(Fnv1a64&)> hash_state;
    std::function<std::string()> state_json;
    std::function<CheckpointFields()> checkpoint_fields;
    std::function<std::vector<CheckpointFields>()> player_results;
};
void set_game_readings(GameReadings readings);
const GameReadings& game_readings();

struct Checkpoint {
    CheckpointKind kind;
    std::string note;
    std::int64_t ns;
    std::uint64_t digest;
    CheckpointFields fields;
    // The whole state as text, filled in by a watcher that has to report it or keep it.
    std::string state_json;
};

// The whole state as a script's state command writes its members, the random generator's
// state last: what a report of a difference shows.
std::string state_text_now();

// Marks a checkpoint at the current emulated time for whoever watches; a game over marked again
// with no other checkpoint since is the same one, and not marked twice.
void mark_checkpoint(CheckpointKind kind, std::string_view note = {});

using CheckpointWatcher = std::function<void(const Checkpoint&)>;
// Watches the checkpoints marked from now until the watch is dropped.
class CheckpointWatch {
  public:
    explicit CheckpointWatch(CheckpointWatcher watcher);
    ~CheckpointWatch();
    CheckpointWatch(const CheckpointWatch&) = delete;
    CheckpointWatch& operator=(const CheckpointWatch&) = delete;

  private:
    CheckpointWatcher watcher_;
};
