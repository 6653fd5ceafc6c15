// What the hall reads of a recording itself, by the format of docs/recordings.md, before it
// stores one: that it is a whole recording of the version its verifier plays, and within the
// hall's limits. Nothing of it is run here; the replay is tundo --verify's.
#pragma once

#include "hall/runs.h"

#include <string>
#include <string_view>
#include <variant>

// The versions the verifier plays, as its --version names them.
struct VerifierVersions {
    std::string game;
    std::string port;
};

struct SubmissionLimits {
    double most_emulated_seconds;
};

// Why a body is refused: the HTTP status and the reason in words.
struct Refusal {
    int status;
    std::string reason;
};

// The run to store, its digest made, or why not.
std::variant<NewRun, Refusal> read_submission(std::string_view body,
                                              const VerifierVersions& versions,
                                              const SubmissionLimits& limits);

// The digest that makes a recording sent again the same run: SHA-256, in hexadecimal, of its
// lines as a replay reads them: without comments and empty lines, without a carriage return
// before the line feed, and without the header's date, which decides nothing of the game.
std::string run_digest(std::string_view recording);
