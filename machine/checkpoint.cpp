#include "machine/checkpoint.h"

#include "machine/machine.h"

#include <algorithm>
#include <array>

namespace {

GameReadings readings;
std::optional<CheckpointKind> last_marked;
std::vector<const CheckpointWatcher*> watchers;

constexpr std::array<std::pair<CheckpointKind, std::string_view>, 11> names = {{
    {CheckpointKind::game_start, "game-start"},
    {CheckpointKind::level_start, "level-start"},
    {CheckpointKind::level_won, "level-won"},
    {CheckpointKind::level_lost, "level-lost"},
    {CheckpointKind::challenge_won, "challenge-won"},
    {CheckpointKind::challenge_lost, "challenge-lost"},
    {CheckpointKind::bonus_stage, "bonus-stage"},
    {CheckpointKind::warp_zone, "warp-zone"},
    {CheckpointKind::top_ten, "top-ten"},
    {CheckpointKind::player_out, "player-out"},
    {CheckpointKind::game_over, "game-over"},
}};

} // namespace

std::string_view checkpoint_name(CheckpointKind kind) {
    for (const auto& [named, name] : names)
        if (named == kind) return name;
    return {};
}

std::optional<CheckpointKind> checkpoint_kind_named(std::string_view name) {
    for (const auto& [kind, named] : names)
        if (named == name) return kind;
    return std::nullopt;
}

void set_game_readings(GameReadings given) {
    readings = std::move(given);
}

const GameReadings& game_readings() {
    return readings;
}

// The whole state is hashed with the random generator's state, so that any difference in them
// shows at the next checkpoint even before it shows in the score.
void mark_checkpoint(CheckpointKind kind, std::string_view note) {
    // The end of a game may be marked where it is seen, and again where it leads back to the
    // menu: it is one checkpoint.
    const bool again = kind == CheckpointKind::game_over && last_marked == kind;
    last_marked = kind;
    if (watchers.empty() || again) return;
    Fnv1a64 hash;
    if (readings.hash_state) readings.hash_state(hash);
    hash.add_u32(random_state());
    Checkpoint checkpoint{kind, std::string(note), emulated_ns(), hash.value, {}, {}};
    if (readings.checkpoint_fields) checkpoint.fields = readings.checkpoint_fields();
    // A watcher may drop its watch as it sees the checkpoint (a replay that stops there).
    const std::vector<const CheckpointWatcher*> now = watchers;
    for (const CheckpointWatcher* watcher : now)
        if (std::find(watchers.begin(), watchers.end(), watcher) != watchers.end())
            (*watcher)(checkpoint);
}

std::string state_text_now() {
    return (readings.state_json ? readings.state_json() : std::string()) +
           ", \"random_state\": " + std::to_string(random_state());
}

CheckpointWatch::CheckpointWatch(CheckpointWatcher watcher) : watcher_(std::move(watcher)) {
    watchers.push_back(&watcher_);
}

CheckpointWatch::~CheckpointWatch() {
    watchers.erase(std::find(watchers.begin(), watchers.end(), &watcher_));
}
