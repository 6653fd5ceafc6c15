/*
 * Locates the game program that replays runs and asks it for its versions. The path from
 * verifier_path fits VerifierSettings::tundo, which verifier_versions then runs in a confined
 * child, reading the answer from its output.
 */
#include "hall/verifier_program.h"

#include <filesystem>
#include <regex>
#include <unistd.h>

namespace {

bool stay() {
    return true;
}

} // namespace

std::string verifier_path(const std::string& given) {
    namespace fs = std::filesystem;
    if (!given.empty()) return fs::absolute(given).string();
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    const fs::path folder = self.parent_path();
    // A hall in /usr/bin tries /usr/bin/tundo, then /usr/games/tundo.
    for (const fs::path& candidate : {folder / "tundo", folder.parent_path() / "games" / "tundo"})
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    // With neither executable, the path beside this program is given all the same, so the failure
    // appears when it is run.
    return (folder / "tundo").string();
}

std::optional<VerifierVersions> verifier_versions(const VerifierSettings& verifier,
                                                  std::string& reason) {
    const ChildLimits limits{5, 10, verifier.address_space_bytes, 1 << 20, 4096, verifier.user};
    const ChildOutcome outcome =
        run_confined({verifier.tundo, "--version"}, "", limits, verifier.work_root, stay);
    static const std::regex form(R"(tundo (\S+), game version (\S+)\n)");
    std::smatch parts;
    // The groups are swapped: the game version, printed second, comes first in VerifierVersions.
    if (outcome.started && outcome.exit_status == 0 && std::regex_match(outcome.out, parts, form))
        return VerifierVersions{parts[2].str(), parts[1].str()};
    reason = !outcome.failure.empty() ? outcome.failure
             : outcome.exit_status == 127
                 ? "it cannot be run (is it built, and may the verifier's user run it?)"
                 : "its --version said '" + outcome.out.substr(0, 200) + "'";
    return std::nullopt;
}
