/*
 * Has the game program replay a recording in a confined child process and turns the way that child
 * ended into a verdict. The limits come from the recording's emulated length, and the same limits
 * are used afterwards to tell which of them was passed. The child's end is judged first, and its
 * JSON answer is read only if it exited with status 0, 1 or 2. An empty optional means that
 * nothing was learned about the run, which is not the same as a rejection.
 */
#include "hall/verification.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

constexpr double start_cpu_seconds = 1;
constexpr double emulated_seconds_per_cpu_second = 200;
// The verifier's answer is a line of JSON; with the replay's state where it went out of step,
// some tens of kilobytes.
constexpr std::size_t most_output_bytes = 1 << 20;
// The data files it writes in its folder are at most 256 KiB each.
constexpr std::uint64_t most_file_bytes = 1 << 20;

// "%g" drops trailing zeros, so 40.0 is written as "40" in a reason.
std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

// Keeps a reason short whatever the child wrote: at most 300 bytes of the first line and three
// dots. A text without a line end counts as one line.
std::string first_line(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.size() > 300) line = line.substr(0, 300) + "...";
    return line;
}

// A string is given without its JSON quotes; everything else is written as JSON, so a missing
// value shows as "null".
std::string number_text(const json& value) {
    return value.is_number() || value.is_boolean() ? value.dump()
           : value.is_string()                     ? value.get<std::string>()
                                                   : value.dump();
}

// Where the replay parted from the recording, as the verifier names it: "out of step at
// checkpoint 3 (level-won at 4.785526780 s, line 50): the kind, the time and the lives differ".
std::string out_of_step_reason(const json& where) {
    std::string reason =
        "out of step at checkpoint " + number_text(where.value("checkpoint", json()));
    // The kind, the time and the line are each optional; a separator is added only when something
    // already stands before it, and the brackets only when at least one was found.
    std::string at = where.value("kind", std::string());
    if (where.contains("emulated_seconds") && where["emulated_seconds"].is_number()) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.9f s", where["emulated_seconds"].get<double>());
        at += (at.empty() ? "" : " at ") + std::string(seconds);
    }
    if (where.value("line", 0) > 0)
        at += (at.empty() ? "" : ", ") + std::string("line ") + number_text(where["line"]);
    if (!at.empty()) reason += " (" + at + ")";
    std::vector<std::string> differing;
    // Set when one side has no such checkpoint at all. There is then nothing to compare field by
    // field, so this sentence replaces the list of differences.
    std::string alone;
    for (const json& field : where.value("fields", json::array())) {
        const std::string name = field.is_string() ? field.get<std::string>() : field.dump();
        if (name == "missing")
            alone = "the replay passed no checkpoint where the recording has this one";
        else if (name == "extra")
            alone = "the replay passed a checkpoint the recording does not have";
        else
            differing.push_back("the " + std::string(name == "emulated_seconds" ? "time"
                                                     : name == "digest"         ? "state's digest"
                                                                                : name));
    }
    if (!alone.empty()) return reason + ": " + alone;
    if (differing.empty()) return reason;
    reason += ": ";
    // Three names come out as "a, b and c": nothing before the first, a comma before the second,
    // "and" before the last.
    for (std::size_t i = 0; i < differing.size(); ++i)
        reason += (i == 0 ? "" : i + 1 == differing.size() ? " and " : ", ") + differing[i];
    return reason + (differing.size() == 1 ? " differs" : " differ");
}

Verdict rejected(std::string reason, std::string result = {}) {
    Verdict verdict;
    verdict.reason = std::move(reason);
    verdict.result_json = std::move(result);
    return verdict;
}

// The order of the questions decides which reason a run gets. A field of the wrong type makes the
// JSON library throw, which verdict_of catches and turns into a rejection.
Verdict verdict_of_answer(const ChildOutcome& outcome) {
    // With exceptions turned off, a text that is no JSON comes back as a discarded value and is
    // rejected with its first line quoted.
    const json answer = json::parse(outcome.out, nullptr, false);
    if (answer.is_discarded() || !answer.is_object())
        return rejected("the verifier's answer is not the JSON object it gives (exit status " +
                        std::to_string(outcome.exit_status) + "): " + first_line(outcome.out));
    // Kept as the verifier wrote it, its one line.
    std::string whole = outcome.out;
    while (!whole.empty() && (whole.back() == '\n' || whole.back() == '\r')) whole.pop_back();
    if (outcome.exit_status == 2)
        return rejected("not a recording the verifier plays: " +
                            answer.value("error", first_line(outcome.err)),
                        whole);
    const json& out_of_step = answer.contains("out_of_step") ? answer["out_of_step"] : json();
    // Asked before the results, since a replay that left the recording's path may well end with
    // other results, and the checkpoint tells more.
    if (out_of_step.is_object()) return rejected(out_of_step_reason(out_of_step), whole);
    if (!answer.value("results_match", false)) {
        std::string reason = "the recording's results are not the replay's";
        const json differences = answer.value("differences", json::array());
        for (std::size_t i = 0; i < differences.size(); ++i)
            reason += (i ? "; " : ": ") + number_text(differences[i]);
        return rejected(reason, whole);
    }
    // Both signs must agree before a run can be verified: status 0 and `in_step` true. A missing
    // `in_step` counts as false.
    if (outcome.exit_status != 0 || !answer.value("in_step", false))
        return rejected("the verifier did not find the replay in step (exit status " +
                            std::to_string(outcome.exit_status) + ")",
                        whole);
    const json result = answer.value("result", json::object());
    Verdict verdict;
    verdict.result_json = whole;
    verdict.player_count = result.value("player_count", 0);
    verdict.from_saved_game = result.value("from_saved_game", false);
    for (const json& player : result.value("players", json::array())) {
        PlayerResult entry;
        entry.player = player.value("player", 0);
        entry.score = player.value("score", 0.0);
        entry.level = player.value("level", 0);
        entry.lives = player.value("lives", 0);
        entry.difficulty = player.value("difficulty", 0);
        if (player.contains("name") && player["name"].is_string())
            entry.name = player["name"].get<std::string>();
        verdict.players.push_back(std::move(entry));
    }
    if (verdict.players.empty())
        return rejected("the recording plays no game: there is no result to list", whole);
    // One such player is enough to reject the whole run. A player whose difficulty is missing was
    // read as 0 above and ends here as well.
    if (std::any_of(verdict.players.begin(), verdict.players.end(),
                    [](const PlayerResult& player) { return player.difficulty == 0; }))
        return rejected("its last game is the practice level, which has no board", whole);
    verdict.verified = true;
    return verdict;
}

} // namespace

// An hour of emulated time, 3600 seconds, gives 1 + 3600 / 200 = 19 CPU seconds and 2 * 19 + 2 =
// 40 seconds of wall-clock time, unless the settings allow less CPU time. The wall-clock limit is
// the looser one, so that a busy machine does not fail a run that keeps within its CPU time.
ChildLimits limits_for(double emulated_seconds, const VerifierSettings& settings) {
    ChildLimits limits;
    limits.cpu_seconds =
        std::min(settings.most_cpu_seconds,
                 start_cpu_seconds + emulated_seconds / emulated_seconds_per_cpu_second);
    limits.wall_seconds = 2 * limits.cpu_seconds + 2;
    limits.address_space_bytes = settings.address_space_bytes;
    limits.file_size_bytes = most_file_bytes;
    limits.most_output_bytes = most_output_bytes;
    limits.user = settings.user;
    return limits;
}

// The wall-clock limit of limits_for at its highest, when the CPU time is at the settings' cap;
// the two formulas must be changed together.
double longest_wall_seconds(const VerifierSettings& settings) {
    return 2 * settings.most_cpu_seconds + 2;
}

std::optional<Verdict> verdict_of(const ChildOutcome& outcome, const ChildLimits& limits) {
    // A child that never started or was stopped says nothing about the recording, so no verdict is
    // given.
    if (!outcome.started || outcome.stopped) return std::nullopt;
    if (outcome.timed_out)
        return rejected("a limit passed: the replay ran past " + seconds_text(limits.wall_seconds) +
                        " seconds of wall-clock time");
    if (outcome.output_too_long)
        return rejected("a limit passed: the verifier wrote more than " +
                        std::to_string(limits.most_output_bytes) + " bytes");
    // SIGKILL can have other causes than the CPU limit, so it counts as one only if the CPU time
    // used had reached the limit; otherwise it is reported below as a plain signal.
    if (outcome.signal == SIGXCPU ||
        (outcome.signal == SIGKILL && outcome.cpu_seconds >= limits.cpu_seconds))
        return rejected("a limit passed: the replay took more than " +
                        seconds_text(limits.cpu_seconds) + " CPU seconds");
    if (outcome.signal == SIGXFSZ)
        return rejected("a limit passed: the replay wrote a file past " +
                        std::to_string(limits.file_size_bytes) + " bytes");
    // 127: the verifier could not be run at all, which is the hall's own fault, not the run's.
    if (outcome.exit_status == 127 && outcome.out.empty()) return std::nullopt;
    if (outcome.signal)
        return rejected("the verifier ended by signal " + std::to_string(outcome.signal) + " (" +
                        strsignal(outcome.signal) + ")" +
                        (outcome.err.empty() ? "" : ": " + first_line(outcome.err)));
    // Statuses 0, 1 and 2 are those that come with an answer to read; any other is rejected with
    // the first line of the error output, if there is one.
    if (outcome.exit_status < 0 || outcome.exit_status > 2)
        return rejected("the verifier ended with status " + std::to_string(outcome.exit_status) +
                        (outcome.err.empty() ? "" : ": " + first_line(outcome.err)));
    try {
        return verdict_of_answer(outcome);
    } catch (const nlohmann::json::exception& error) {
        return rejected(std::string("the verifier's answer is not as it gives it: ") +
                        error.what());
    }
}

// `outcome` is filled in for the caller even when no verdict comes back, so the caller can still
// see how the child ended.
std::optional<Verdict> verify_recording(const std::string& recording, double emulated_seconds,
                                        const VerifierSettings& settings, bool (*keep_going)(),
                                        ChildOutcome& outcome) {
    const ChildLimits limits = limits_for(emulated_seconds, settings);
    outcome = run_confined({settings.tundo, "--verify", "-"}, recording, limits, settings.work_root,
                           keep_going);
    return verdict_of(outcome, limits);
}
