/*
 * Replays a recording through a ScriptPlayer and turns the outcome into one JSON line and an exit
 * status. The player does the stepping: service() runs what is due and passes on the time of the
 * next step, while the checks handed to the player end the run at a difference or a bad script.
 * finish() then reads the remaining script, sets the recorded result lines against the replay's
 * tally and prints the verdict. The helpers above the class only build text, and refuse_recording
 * is the way out for a file that cannot be judged.
 */
#include "hosts/headless/verify_backend.h"

#include "machine/machine.h"
#include "numbers/json_text.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

std::string json_list(const std::vector<std::string>& items) {
    std::string text = "[";
    // The opening bracket is one character, so a longer text already holds an item and needs a
    // comma before the next.
    for (const std::string& item : items) text += (text.size() > 1 ? "," : "") + json_string(item);
    return text + "]";
}

// A field's value as JSON: a number as it stands, a quoted name as a string, none as null.
std::string json_value(const std::string& value) {
    if (value == "none") return "null";
    // A lone quote mark is too short to have both ends. A quoted name of five characters gives its
    // middle three, which json_string then quotes afresh.
    if (value.size() >= 2 && value.front() == '"')
        return json_string(value.substr(1, value.size() - 2));
    return value;
}

// A field that is absent and one whose value is the word none give the same text, so
// result_differences takes them as equal.
std::string field_or_none(const CheckpointFields& fields, std::string_view name) {
    const std::string* value = field_value(fields, name);
    return value ? *value : "none";
}

// Empty texts become null: a missing checkpoint has no replayed line, an extra one no recorded
// line. The replay state gets its braces here, so it must come as bare members without them.
std::string out_of_step_json(const OutOfStep& out) {
    return "{\"checkpoint\":" + std::to_string(out.checkpoint) +
           ",\"kind\":" + json_string(out.kind) +
           ",\"emulated_seconds\":" + script_seconds(out.ns) +
           ",\"line\":" + std::to_string(out.line) + ",\"fields\":" + json_list(out.fields) +
           ",\"recorded\":" + (out.recorded.empty() ? "null" : json_string(out.recorded)) +
           ",\"replayed\":" + (out.replayed.empty() ? "null" : json_string(out.replayed)) +
           ",\"replay_state\":" +
           (out.replay_state.empty() ? "null" : "{" + out.replay_state + "}") + "}";
}

// What differs between the recording's result lines and the replay's own result.
std::vector<std::string> result_differences(const std::vector<ScriptCommand>& recorded,
                                            const std::vector<CheckpointFields>& replayed) {
    std::vector<std::string> differences;
    for (int player = 1; player <= 2; ++player) {
        // Players count from 1 and the replay's results from 0; a player past the end of the
        // results took no part in the replay's game.
        const CheckpointFields* mine =
            player <= int(replayed.size()) ? &replayed[std::size_t(player - 1)] : nullptr;
        const ScriptCommand* theirs = nullptr;
        // There is no break, so the last result line for a player is the one that counts.
        for (const ScriptCommand& line : recorded)
            if (line.player == player) theirs = &line;
        const std::string who = "player " + std::to_string(player);
        if (!mine && !theirs) continue;
        if (!mine || !theirs) {
            differences.push_back(who + (theirs ? ": recorded, not in the replay's game"
                                                : ": in the replay's game, no result line"));
            continue;
        }
        // The names to compare are the replay's own, then those found only in the recording, so a
        // field that either side lacks is still compared. One recorded as 5 and absent from the
        // replay reads "recorded 5, replayed none".
        CheckpointFields names = *mine;
        for (const auto& [name, value] : theirs->fields)
            if (!field_value(names, name)) names.emplace_back(name, value);
        for (const auto& [name, value] : names) {
            const std::string a = field_or_none(theirs->fields, name);
            const std::string b = field_or_none(*mine, name);
            if (a != b)
                differences.push_back(who + " " + name + ": recorded " + a + ", replayed " + b);
        }
    }
    return differences;
}

// The emulated time is read as this runs, so it tells where the replay stands when the report is
// made, not a time kept in the tally.
std::string result_json(const GameTally& tally, const std::vector<CheckpointFields>& players) {
    std::string text = "{\"player_count\":" + std::to_string(players.size()) +
                       ",\"from_saved_game\":" + (tally.from == "saved" ? "true" : "false") +
                       ",\"emulated_seconds\":" + script_seconds(emulated_ns()) +
                       ",\"levels_won\":" + std::to_string(tally.levels_won) +
                       ",\"challenges_won\":" + std::to_string(tally.challenges_won) +
                       ",\"bonus_stages\":" + std::to_string(tally.bonus_stages) +
                       ",\"warp_zones\":" + std::to_string(tally.warp_zones) + ",\"players\":[";
    for (std::size_t n = 0; n < players.size(); ++n) {
        text += n ? ",{" : "{";
        text += "\"player\":" + std::to_string(n + 1);
        for (const auto& [name, value] : players[n])
            text += "," + json_string(name) + ":" + json_value(value);
        text += "}";
    }
    return text + "]}";
}

// Owns the script through its player, and stays in charge until finish() or refuse_recording exits
// the program.
class VerifyBackend : public Backend {
  public:
    explicit VerifyBackend(std::unique_ptr<ScriptSource> script)
        : player_(std::move(script), {}, checks()) {}

    void service() override {
        const std::optional<std::int64_t> next = player_.run_due();
        // An empty time means the script has nothing more to run. end_program must not return
        // here, since the next line reads the time.
        if (!next) end_program(0);
        service_at(*next);
    }
    void finish(int status) override;

  private:
    // Static and without captures, because the constructor calls it before player_ exists.
    static ReplayChecks checks() {
        return {[](const OutOfStep&) { end_program(1); }, true,
                [](const ScriptError& error) { refuse_recording(error); }};
    }

    ScriptPlayer player_;
};

void VerifyBackend::finish(int status) {
    const RecordingCheck& check = *player_.check();
    if (status != 0 && !check.out_of_step())
        refuse_recording({0, "the replay stopped with status " + std::to_string(status)});
    // The rest of the file is read whole even where the game ended first, so that what it
    // says of the result is known, and a file cut short or going on past its end refused.
    player_.read_rest();
    const std::vector<CheckpointFields> players = check.tally().results();
    const std::vector<std::string> differences =
        result_differences(player_.recorded_results(), players);
    const RecordingHeader& header = *player_.header();
    // Also guards the report below, which reads the difference only when there is one.
    const bool in_step = !check.out_of_step();
    std::cout << "{\"format\":" << header.format << ",\"game_version\":" << json_string(header.game)
              << ",\"port_version\":" << json_string(header.port)
              << ",\"in_step\":" << (in_step ? "true" : "false")
              << ",\"results_match\":" << (differences.empty() ? "true" : "false")
              << ",\"out_of_step\":" << (in_step ? "null" : out_of_step_json(*check.out_of_step()))
              << ",\"differences\":" << json_list(differences)
              << ",\"result\":" << result_json(check.tally(), players)
              << ",\"date\":" << json_string(header.date) << "}" << std::endl;
    // Both must hold: a replay that kept in step still ends with 1 when a result line differs.
    std::exit(in_step && differences.empty() ? 0 : 1);
}

} // namespace

void refuse_recording(const ScriptError& error) {
    const std::string message = error.line > 0
                                    ? "line " + std::to_string(error.line) + ": " + error.message
                                    : error.message;
    std::cout << "{\"error\":" << json_string(message) << ",\"line\":" << error.line << "}"
              << std::endl;
    if (error.line <= 0) std::fprintf(stderr, "tundo: %s\n", message.c_str());
    std::exit(2);
}

std::unique_ptr<Backend> open_verify_backend(std::unique_ptr<ScriptSource> script) {
    // The time is read before the move, which leaves `script` null.
    set_start_time_of_day(script->start_time_of_day());
    return std::make_unique<VerifyBackend>(std::move(script));
}
