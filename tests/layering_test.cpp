// The shape of the source tree: only the window host and the launcher include SDL, only the page
// host and the web entry point the browser's headers, only the launcher's --submit and the hall
// speak HTTP; the game's folders point down one line of layers to the machine and the numbers,
// never to a host; the hosts show the machine and know nothing of the game; only the launcher
// chooses a host; and the hall of fame's server (hall/) and the game include nothing of each
// other.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <regex>

#include "run_helpers.h"

namespace {

// The game's layers, each of which may include its own headers and those of the layers below.
const std::map<std::string, int> game_layers = {
    {"game", 1}, {"field", 2}, {"help", 3}, {"store", 4}, {"play", 5}, {"stages", 6}, {"flow", 7},
};

// The room a file or an include is in: a game layer, "numbers", "machine", "hosts" (what the
// hosts share), "host" (one host: hosts/sdl, hosts/headless or hosts/web), "app", or "" outside
// the rooms the rules are about (the tests, the tools, the benchmarks, and the hall of fame's
// server, which has a rule of its own below).
struct Room {
    std::string kind;
    std::string folder; // the folder, as "play" or "hosts/sdl"
};

Room room_of(const std::string& path) {
    const std::string top = path.substr(0, path.find('/'));
    if (top == "hosts") {
        for (const char* host : {"hosts/sdl/", "hosts/headless/", "hosts/web/"})
            if (path.starts_with(host)) return {"host", std::string(host, strlen(host) - 1)};
        return {"hosts", "hosts"};
    }
    if (top == "numbers" || top == "machine" || top == "app" || game_layers.contains(top))
        return {game_layers.contains(top) ? "game" : top, top};
    return {"", top};
}

// Whether a file in `from` may include a header in `to`.
bool may_include(const Room& from, const Room& to) {
    if (to.kind.empty() || from.kind == "app") return true;
    if (to.kind == "numbers") return true;
    if (to.kind == "machine") return from.kind != "numbers";
    if (to.kind == "game")
        return from.kind == "game" && game_layers.at(to.folder) <= game_layers.at(from.folder);
    if (to.kind == "hosts") return from.kind == "hosts" || from.kind == "host";
    if (to.kind == "host") return from.folder == to.folder;
    return false;
}

struct SourceFile {
    std::string path; // from the top of the tree, with forward slashes
    std::filesystem::path full;
};

// The sources under `root`, the build folders left out.
std::vector<SourceFile> sources(const std::filesystem::path& root) {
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

// Every include under `root` against the rooms' rules, as "file:line: the include". A test and
// its helpers may reach across, to set up what they test.
std::vector<std::string> includes_against_the_rooms(const std::filesystem::path& root) {
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> offences;
    for (const SourceFile& file : sources(root)) {
        const Room own = room_of(file.path);
        if (own.kind.empty() || file.path.find("_test") != std::string::npos) continue;
        std::ifstream in(file.full);
        std::smatch match;
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (!std::regex_search(line, match, include) ||
                match[1].str().find('/') == std::string::npos)
                continue;
            if (!may_include(own, room_of(match[1])))
                offences.push_back(file.path + ":" + std::to_string(number) + ": " + line);
        }
    }
    return offences;
}

// The files outside the folders allowed that include what the pattern matches.
std::vector<std::string> files_including(const std::regex& includes,
                                         std::initializer_list<const char*> allowed) {
    std::vector<std::string> offenders;
    bool saw_tree = false;
    for (const SourceFile& file : sources(TUNDO_SOURCE_DIR)) {
        saw_tree = saw_tree || file.path == "machine/screen.h";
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

TEST(Layering, OnlyTheWindowHostAndTheLauncherIncludeSdl) {
    EXPECT_EQ(files_including(std::regex(R"(^\s*#\s*include\s*[<"]SDL)"), {"hosts/sdl/", "app/"}),
              std::vector<std::string>{});
}

TEST(Layering, OnlyThePageHostAndTheWebEntryPointKnowTheBrowser) {
    EXPECT_EQ(files_including(std::regex(R"(^\s*#\s*include\s*[<"]emscripten)"),
                              {"hosts/web/", "app/web_main.cpp"}),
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
        R"(^\s*#\s*include\s*"(numbers|machine|hosts|game|field|help|store|play|stages|flow|app)/)");
    const std::regex hall_header(R"(^\s*#\s*include\s*"hall/)");
    std::vector<std::string> crossing;
    int hall_files = 0;
    for (const SourceFile& file : sources(TUNDO_SOURCE_DIR)) {
        const bool in_hall = file.path.starts_with("hall/");
        if (!in_hall && room_of(file.path).kind.empty()) continue;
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
    EXPECT_EQ(includes_against_the_rooms(TUNDO_SOURCE_DIR), std::vector<std::string>{})
        << "numbers <- machine <- game <- field <- help <- store <- play <- stages <- flow <- app;"
           " machine <- hosts <- hosts/sdl, hosts/headless, hosts/web <- app";
}

// The rules themselves: a small tree with one include in each direction that is not allowed,
// beside the same rooms' allowed ones, each offence named by its file and line.
TEST(Layering, AnIncludeAgainstTheRoomsIsNamedByItsFileAndLine) {
    struct Case {
        const char* file;
        const char* include;
        bool allowed;
    };
    const Case cases[] = {
        {"play/level.cpp", "stages/bonus.h", false},             // a game layer up the line
        {"game/state.cpp", "hosts/pacing.h", false},             // the game at what the hosts share
        {"field/maze.cpp", "hosts/sdl/window_backend.h", false}, // the game at a host
        {"machine/screen.cpp", "game/state.h", false},           // the machine at the game
        {"machine/clock.cpp", "hosts/pacing.h", false},          // the machine at the hosts
        {"numbers/decimal.cpp", "machine/screen.h", false},      // the numbers at the machine
        {"hosts/pacing.cpp", "game/state.h", false},             // the hosts at the game
        {"hosts/sdl/window.cpp", "flow/menu.h", false},          // a host at the game
        {"hosts/key_recorder.cpp", "hosts/headless/runner.h", false}, // a host chosen below app
        {"hosts/web/page.cpp", "hosts/sdl/window.h", false},          // one host at another
        {"game/state.cpp", "app/launch.h", false},                    // the game at the launcher
        {"stages/bonus.cpp", "play/level.h", true},
        {"flow/menu.cpp", "machine/screen.h", true},
        {"store/top_ten.cpp", "numbers/decimal.h", true},
        {"hosts/sdl/window.cpp", "hosts/pacing.h", true},
        {"hosts/scripts/script.cpp", "machine/machine.h", true},
        {"hosts/web/page.cpp", "hosts/web/page_keys.h", true},
        {"app/launch.cpp", "hosts/headless/runner.h", true},
        {"app/launch.cpp", "flow/menu.h", true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::filesystem::path file = dir.path / c.file;
        std::filesystem::create_directories(file.parent_path());
        const std::string line = std::string("#include \"") + c.include + "\"";
        std::ofstream(file) << "// a file\n#include <string>\n" << line << "\n";
        const std::vector<std::string> expected =
            c.allowed ? std::vector<std::string>{}
                      : std::vector<std::string>{std::string(c.file) + ":3: " + line};
        EXPECT_EQ(includes_against_the_rooms(dir.path), expected) << c.file << " -> " << c.include;
    }
}

} // namespace
