// The game that verifies: where it is, and the versions it plays, as its --version says them.
#pragma once

#include "hall/confined_run.h"
#include "hall/submission.h"

#include <optional>
#include <string>

// The path given, made absolute, or the game beside this program (build/tundo beside
// build/tundo-hall), or, installed, in the games' folder beside this one's (/usr/games).
std::string verifier_path(const std::string& given);

// Runs `tundo --version`, confined as a replay is; nothing, and the reason, when it cannot.
std::optional<VerifierVersions> verifier_versions(const std::string& tundo,
                                                  const std::optional<UserIdentity>& user,
                                                  std::string& reason);
