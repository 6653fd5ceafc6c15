// The shape of the source tree: only the window backend and the launcher include SDL, only the
// page backend and the web entry point the browser's headers, only the launcher's --submit and
// the hall speak HTTP, every include of the game's folders points down one line of layers,
// never up, and the hall of fame's server (hall/) and the game include nothing of each other.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <regex>

namespace {

// Each folder may include its own headers and those of the folders below it.
const std::map<std::string, int> layers = {
    {"platform", 0}, {"game", 1},   {"field", 2}, {"help", 3}, {"store", 4},
    {"play", 5},     {"stages", 6}, {"flow", 7},  {"app", 8},
};

struct SourceFile {
    std::string path; // from the top of the tree, with forward slashes
    std::filesystem::path full;
};

// The game's sources, the tests' own files left out.
std::vector<SourceFile> sources() {
    const std::filesystem::path root = TUNDO_SOURCE_DIR;
    std::vector<SourceFile> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto relative = std::filesystem::relative(entry.path(), root).generic_string();
        if (relative.starts_with("build") || relative.starts_with(".git")) continue;
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h") continue;
        files.push_back({relative, entry.path()});
    }
    return files;
}

std::string folder_of(const std::string& path) {
    return path.substr(0, path.find('/'));
}

// The files outside the folders allowed that include what the pattern matches.
std::vector<std::string> files_including(const std::regex& includes,
                                         std::initializer_list<const char*> allowed) {
    std::vector<std::string> offenders;
    bool saw_tree = false;
    for (const SourceFile& file : sources()) {
        saw_tree = saw_tree || file.path == "platform/screen.h";
        if (std::any_of(allowed.begin(), allowed.end(),
                        [&](const char* folder) { return file.path.starts_with(folder); }))
            continue;
        std::ifstream in(file.full);
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, includes)) offenders.push_back(file.path);
    }
    EXPECT_TRUE(saw_tree) << "the source tree was not found at " << TUNDO_SOURCE_DIR;
    return offenders;
}

TEST(Layering, OnlyTheWindowBackendAndTheLauncherIncludeSdl) {
    EXPECT_EQ(
        files_including(std::regex(R"(^\s*#\s*include\s*[<"]SDL)"), {"platform/sdl/", "app/"}),
        std::vector<std::string>{});
}

TEST(Layering, OnlyThePageBackendAndTheWebEntryPointKnowTheBrowser) {
    EXPECT_EQ(files_including(std::regex(R"(^\s*#\s*include\s*[<"]emscripten)"),
                              {"platform/web/", "app/web_main.cpp"}),
              std::vector<std::string>{});
}

TEST(Layering, OnlyTheGamesSubmitAndTheHallSpeakHttp) {
    EXPECT_EQ(files_including(std::regex(R"(^\s*#\s*include\s*[<"]httplib)"), {"app/", "hall/"}),
              std::vector<std::string>{});
}

// The hall uses the game only by running tundo --verify, and reads recordings by their format;
// its tests may use the tests' own helpers, which hold nothing of the game.
TEST(Layering, TheHallAndTheGameIncludeNothingOfEachOther) {
    const std::regex game_header(
        R"(^\s*#\s*include\s*"(platform|game|field|help|store|play|stages|flow|app)/)");
    const std::regex hall_header(R"(^\s*#\s*include\s*"hall/)");
    std::vector<std::string> crossing;
    int hall_files = 0;
    for (const SourceFile& file : sources()) {
        const bool in_hall = file.path.starts_with("hall/");
        if (!in_hall && !layers.contains(folder_of(file.path))) continue;
        hall_files += in_hall;
        std::ifstream in(file.full);
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, in_hall ? game_header : hall_header))
                crossing.push_back(file.path + ": " + line);
    }
    EXPECT_GT(hall_files, 0) << "no file of hall/ was read";
    EXPECT_EQ(crossing, std::vector<std::string>{});
}

TEST(Layering, EveryIncludePointsDown) {
    const std::regex include(R"(^\s*#\s*include\s*"([a-z_]+)/[^"]+")");
    std::vector<std::string> upward;
    int checked = 0;
    for (const SourceFile& file : sources()) {
        const auto own = layers.find(folder_of(file.path));
        if (own == layers.end() || file.path.ends_with("_test.cpp")) continue;
        std::ifstream in(file.full);
        std::smatch match;
        for (std::string line; std::getline(in, line);) {
            if (!std::regex_search(line, match, include)) continue;
            const auto included = layers.find(match[1]);
            if (included == layers.end()) continue;
            ++checked;
            if (included->second > own->second) upward.push_back(file.path + ": " + line);
        }
    }
    EXPECT_GT(checked, 0) << "no includes were read";
    EXPECT_EQ(upward, std::vector<std::string>{})
        << "platform <- game <- field <- help <- store <- play <- stages <- flow <- app";
}

} // namespace
