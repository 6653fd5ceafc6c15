// The game that verifies: where it is, and the versions it plays, as its --version says them.
#pragma once

#include "hall/submission.h"
#include "hall/verification.h"

#include <optional>
#include <string>

// The path given, made absolute, or the game beside this program (build/tundo beside
// build/tundo-hall), or, installed, in the games' folder beside this one's (/usr/games).
std::string verifier_path(const std::string& given);

// Runs the verifier's `--version`, confined as a replay is, in the same address space;
// nothing, and the reason, when it cannot.
std::optional<VerifierVersions> verifier_versions(const VerifierSettings& verifier,
                                                  std::string& reason);
