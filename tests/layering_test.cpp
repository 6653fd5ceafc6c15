// Only the window backend and the launcher may include SDL.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace {

TEST(Layering, OnlyTheWindowBackendAndTheLauncherIncludeSdl) {
    const std::filesystem::path root = TUNDO_SOURCE_DIR;
    const std::regex includes_sdl(R"(^\s*#\s*include\s*[<"]SDL)");
    std::vector<std::string> offenders;
    bool saw_tree = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto relative = std::filesystem::relative(entry.path(), root).generic_string();
        if (relative.starts_with("build") || relative.starts_with(".git")) continue;
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h") continue;
        saw_tree = saw_tree || relative == "platform/screen.h";
        if (relative.starts_with("platform/sdl/") || relative.starts_with("app/")) continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, includes_sdl)) offenders.push_back(relative);
    }
    EXPECT_TRUE(saw_tree) << "the source tree was not found at " << root;
    EXPECT_EQ(offenders, std::vector<std::string>{});
}

} // namespace
