// A replay's check of its recording: the checkpoints the game passes against the recording's,
// in their order, and what the replay itself shows of the game, for its result.
#pragma once

#include "hosts/scripts/recording_format.h"
#include "hosts/scripts/script.h"
#include "machine/checkpoint.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// Where a replay went out of step: the recording's checkpoint (its number among the
// recording's checkpoints, from 1, and its line) and what differs.
struct OutOfStep {
    int checkpoint = 0;
    int line = 0;
    std::string kind;
    std::int64_t ns = 0;
    // What differs: "kind", "emulated_seconds", the fields by their names, "note", or "digest"
    // where nothing else does; "missing" where the replay passed no checkpoint there, "extra"
    // where the recording has none.
    std::vector<std::string> fields;
    std::string recorded;     // the recording's line, without its line end; empty for "extra"
    std::string replayed;     // the line the replay would have written; empty for "missing"
    std::string replay_state; // the replay's state there, JSON object members
};

class RecordingCheck {
  public:
    // A checkpoint line of the recording, read.
    void recorded(const ScriptCommand& line);
    // A checkpoint the game passed.
    void passed(const Checkpoint& checkpoint);
    // The recording has no more checkpoints; those still waiting for the other side are missed.
    void no_more_recorded();
    // Whether a recorded checkpoint still waits for the game, and until when it may come.
    std::optional<std::int64_t> awaited_until() const;

    const std::optional<OutOfStep>& out_of_step() const { return out_of_step_; }
    const GameTally& tally() const { return tally_; }

  private:
    void compare();
    void missed_recorded();
    void passed_extra();

    struct Recorded {
        ScriptCommand line;
        int number;
    };
    std::deque<Recorded> recorded_;
    std::deque<Checkpoint> passed_;
    int recorded_count_ = 0;
    GameTally tally_;
    std::optional<OutOfStep> out_of_step_;
};
