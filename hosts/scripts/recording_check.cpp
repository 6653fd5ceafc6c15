/*
 * Pairs the recording's checkpoints with those the replay passes, in order, and keeps the first
 * difference. Either side may come first: recorded() and passed() each add to their own queue, and
 * compare() takes pairs off the fronts until one queue is empty. So while in step, at most one
 * queue has entries waiting between calls. Once out_of_step_ is set it is final, and only the
 * tally goes on.
 */
#include "hosts/scripts/recording_check.h"

#include <algorithm>

namespace {

std::string without_line_end(std::string line) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

std::vector<std::string> differences(const Checkpoint& recorded, const Checkpoint& replayed) {
    std::vector<std::string> fields;
    if (recorded.kind != replayed.kind) fields.emplace_back("kind");
    if (recorded.ns != replayed.ns) fields.emplace_back("emulated_seconds");
    auto differ = [&](const std::string& name) {
        const std::string* a = field_value(recorded.fields, name);
        const std::string* b = field_value(replayed.fields, name);
        // The first test settles a field that one side lacks; past it both pointers are null or
        // both are set, so checking `a` is enough.
        if ((a == nullptr) != (b == nullptr) || (a && *a != *b)) {
            // A field both sides have is visited by both loops below but named once.
            if (std::find(fields.begin(), fields.end(), name) == fields.end())
                fields.push_back(name);
        }
    };
    for (const auto& [name, value] : recorded.fields) differ(name);
    for (const auto& [name, value] : replayed.fields) differ(name);
    if (recorded.note != replayed.note) fields.emplace_back("note");
    // The digest is named only when nothing else differs, so it never adds to a difference already
    // explained.
    if (fields.empty() && recorded.digest != replayed.digest) fields.emplace_back("digest");
    return fields;
}

} // namespace

void RecordingCheck::recorded(const ScriptCommand& line) {
    if (out_of_step_) return;
    recorded_.push_back({line, ++recorded_count_});
    compare();
    // Waiting entries up to the limit are allowed; one more and the oldest counts as missing.
    if (recorded_.size() > script_limits.most_checkpoints_apart) missed_recorded();
}

void RecordingCheck::passed(const Checkpoint& checkpoint) {
    // Counted before the early return, so the tally covers the replay's whole game even after a
    // difference.
    tally_.count(checkpoint);
    if (out_of_step_) return;
    passed_.push_back(checkpoint);
    // One that waits for its line is kept with the state as it was, for a report; one compared
    // at once is reported, where it differs, with the state as it is.
    if (recorded_.empty()) passed_.back().state_json = state_text_now();
    compare();
    if (passed_.size() > script_limits.most_checkpoints_apart) passed_extra();
}

void RecordingCheck::compare() {
    while (!out_of_step_ && !recorded_.empty() && !passed_.empty()) {
        const Recorded& line = recorded_.front();
        const Checkpoint& checkpoint = passed_.front();
        const Checkpoint recorded = checkpoint_of_line(line.line);
        std::vector<std::string> fields = differences(recorded, checkpoint);
        // `checkpoint` refers to this same front entry, so the state stored here is the one the
        // report below picks up.
        if (!fields.empty() && checkpoint.state_json.empty())
            passed_.front().state_json = state_text_now();
        if (!fields.empty())
            out_of_step_ = OutOfStep{line.number,
                                     line.line.line,
                                     line.line.name,
                                     line.line.ns,
                                     std::move(fields),
                                     without_line_end(checkpoint_line(recorded)),
                                     without_line_end(checkpoint_line(checkpoint)),
                                     checkpoint.state_json};
        // Removed only after the report is built, since `line` and `checkpoint` refer into the
        // queues.
        recorded_.pop_front();
        passed_.pop_front();
    }
}

// The replay has passed no checkpoint where the recording has the first one still waiting.
void RecordingCheck::missed_recorded() {
    const Recorded& line = recorded_.front();
    out_of_step_ = OutOfStep{line.number,
                             line.line.line,
                             line.line.name,
                             line.line.ns,
                             {"missing"},
                             without_line_end(checkpoint_line(checkpoint_of_line(line.line))),
                             {},
                             {}};
}

void RecordingCheck::no_more_recorded() {
    if (out_of_step_) return;
    // At most one queue still holds anything here, so the order of the two tests does not matter.
    if (!recorded_.empty()) {
        missed_recorded();
        return;
    }
    if (!passed_.empty()) passed_extra();
}

// The recording has no checkpoint where the replay passed the first one still waiting.
void RecordingCheck::passed_extra() {
    const Checkpoint& extra = passed_.front();
    out_of_step_ = OutOfStep{
        recorded_count_ + 1, 0,  std::string(checkpoint_name(extra.kind)), extra.ns,
        {"extra"},           {}, without_line_end(checkpoint_line(extra)), extra.state_json};
}

std::optional<std::int64_t> RecordingCheck::awaited_until() const {
    if (out_of_step_ || recorded_.empty()) return std::nullopt;
    std::int64_t latest = 0;
    // Takes the largest time rather than the last entry's, so it does not rely on the lines being
    // in order of time.
    for (const Recorded& line : recorded_) latest = std::max(latest, line.line.ns);
    return latest;
}
