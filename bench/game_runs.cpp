#include "bench/game_runs.h"

#include <fstream>
#include <iterator>

namespace {

// A fixed time of day, so that every run is the same game.
const std::string start = "start 10:15:30.25\n";

std::string mark(int number) {
    return "state mark" + std::to_string(number) + "\n";
}

std::int64_t emulated_ns_in(const std::filesystem::path& state_file) {
    std::ifstream file(state_file);
    const std::string json((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const std::string key = "\"emulated_ns\": ";
    const std::size_t at = json.find(key);
    return at == std::string::npos ? -1 : std::stoll(json.substr(at + key.size()));
}

} // namespace

std::string title_script(int seconds, int mark_every) {
    std::string script = start + "wait 3\n" + mark(0);
    for (int t = mark_every; t <= seconds; t += mark_every)
        script += "wait " + std::to_string(mark_every) + "\n" + mark(t / mark_every);
    return script;
}

std::string level_play_script(int seconds, int mark_every) {
    // One player, difficulty 5, past the level card; the snake then rests under the launch bar.
    std::string script = start +
                         "wait 2\npress a\nwait 0.5\npress a\nwait 0.5\npress 5\nwait 0.5\n"
                         "press y\nwait 1\npress Space\nwait 1\n" +
                         mark(0);
    const char* const arrows[] = {"Left", "Up", "Right", "Down"};
    const int presses_per_mark = mark_every * 10;
    for (int press = 0; press < seconds * 10; ++press) {
        script += std::string("press ") + arrows[press % 4] + "\nwait 0.1\n";
        if ((press + 1) % presses_per_mark == 0) script += mark((press + 1) / presses_per_mark);
    }
    return script;
}

GameRun run_game(const std::string& script, const std::vector<std::string>* window_env) {
    GameRun run;
    const ScratchFolder folder;
    if (folder.path.empty()) return run;
    std::ofstream(folder.path / "script.txt") << script;
    std::vector<std::string> args = {TUNDO_EXE};
    if (window_env)
        args.insert(args.end(), {"--replay", "script.txt"});
    else
        args.insert(args.end(), {"--headless", "--script", "script.txt"});
    args.insert(args.end(), {"--out", "."});
    run.child = run_child(args, window_env ? *window_env : std::vector<std::string>{}, folder.path);
    if (run.child.status != 0) return run;
    std::vector<Mark> marks;
    for (const ChildLine& line : run.child.lines) {
        if (line.text != "mark" + std::to_string(marks.size())) return run;
        const std::int64_t emulated = emulated_ns_in(folder.path / (line.text + ".json"));
        if (emulated < 0) return run;
        marks.push_back({line.wall_ns, emulated, line.cpu_seconds});
    }
    run.marks = std::move(marks);
    return run;
}
