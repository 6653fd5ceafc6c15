// Running the real executables in a fresh temporary folder, for scenario tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tundo-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// The desktop's settings, data, cache and state folders of a program a test runs, under the
// test's own folder: never the user's, which a window would read and write (its settings, the
// renderer probe's answer and the graphics driver's shader cache).
inline const std::vector<std::pair<std::string, std::string>> own_homes = {
    {"XDG_CONFIG_HOME", ".config"},
    {"XDG_DATA_HOME", ".local/share"},
    {"XDG_CACHE_HOME", ".cache"},
    {"XDG_STATE_HOME", ".local/state"}};

// Runs `command` (a shell command line) in `dir`, capturing its output, with the folder's own
// homes (own_homes) and no pictures folder of the user's.
inline RunResult run_in(const TempDir& dir, const std::string& command) {
    std::string homes;
    for (const auto& [name, folder] : own_homes) homes += " " + name + "=\"$PWD/" + folder + "\"";
    const std::string line = "cd '" + dir.path.string() + "' && export" + homes +
                             " && unset XDG_PICTURES_DIR && " + command +
                             " > .stdout 2> .stderr < /dev/null";
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(dir / ".stdout"),
            read_file(dir / ".stderr")};
}

// Runs the demo program headless on a script, its outputs in the folder itself.
inline RunResult run_script_with(const char* executable, const TempDir& dir,
                                 const std::string& script) {
    write_file(dir / "script.txt", script);
    return run_in(dir, std::string("'") + executable + "' --headless --script script.txt --out .");
}

inline RunResult run_demo_script(const TempDir& dir, const std::string& script) {
    return run_script_with(TUNDO_DEMO_EXE, dir, script);
}

// The game itself, headless, the same way.
inline RunResult run_game_script(const TempDir& dir, const std::string& script) {
    return run_script_with(TUNDO_EXE, dir, script);
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A script's presses and waits alone, its outputs (`shot`, `text`, `state`) taken out: what the
// bot's script is as a recording's keys.
inline std::string presses_of(const std::string& script) {
    std::string presses;
    for (const std::string& line : lines_of(script))
        if (!line.starts_with("shot ") && !line.starts_with("text ") && !line.starts_with("state "))
            presses += line + "\n";
    return presses;
}

// Row 1 to 30 of the text grid that a script's `text NAME` wrote.
inline std::string text_row(const TempDir& dir, const std::string& name, int row) {
    const std::vector<std::string> rows = lines_of(read_file(dir / (name + ".txt")));
    return row >= 1 && row <= int(rows.size()) ? rows[row - 1] : "";
}

// A number of a state file by its name (the first one, for a name the two rows share).
inline double state_number(const std::string& json, const std::string& name) {
    std::smatch match;
    if (!std::regex_search(json, match, std::regex("\"" + name + "\": (-?[0-9.e+-]+)"))) {
        ADD_FAILURE() << "no " << name << " in the state";
        return 0;
    }
    return std::stod(match[1]);
}
