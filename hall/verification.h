// A run's replay by `tundo --verify -`, confined (hall/confined_run.h), and what the hall makes
// of its answer: verified with each player's result, or rejected with the reason in words.
#pragma once

#include "hall/confined_run.h"
#include "hall/runs.h"

#include <optional>
#include <string>

struct VerifierSettings {
    std::string tundo; // the verifier's absolute path
    double most_cpu_seconds = 60;
    std::uint64_t address_space_bytes = 512ull << 20;
    std::optional<UserIdentity> user;
    std::string work_root = "/tmp";
};

// A second of CPU for the replay to start, one more for each 200 emulated seconds, up to the
// most; the wall clock twice that and two seconds, for a machine busy with other work. A
// replay runs some 25,000 times faster than the game was played (docs/figures.md).
ChildLimits limits_for(double emulated_seconds, const VerifierSettings& settings);
// The longest a replay may take on the wall clock, whatever its length: what a lease must
// outlast.
double longest_wall_seconds(const VerifierSettings& settings);

// The verdict of the replay's outcome; nothing when the replay did not run to an answer
// through no fault of the run (the verifier could not be started, the hall is stopping).
std::optional<Verdict> verdict_of(const ChildOutcome& outcome, const ChildLimits& limits);

// Replays the recording and gives the verdict, as verdict_of does.
std::optional<Verdict> verify_recording(const std::string& recording, double emulated_seconds,
                                        const VerifierSettings& settings, bool (*keep_going)(),
                                        ChildOutcome& outcome);
