/*
 * Builds the scripts of the measured runs and plays them in a child process. Each builder puts
 * numbered state commands, counted from 0, at the edges of its measured intervals. run_game writes
 * the script to a scratch folder, runs the game on it, and pairs each line the child printed with
 * the state file of the same name: the line gives the wall and CPU times, the file the emulated
 * time. Marks must therefore come out in order, with no other output between them.
 */
#include "bench/game_runs.h"

#include "hosts/scripts/script.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// A fixed time of day, so that every run is the same game.
const std::string start = "start 10:15:30.25\n";

std::string mark(int number) {
    return "state mark" + std::to_string(number) + "\n";
}

// A line that asks for an output, which a measured run does without.
bool is_output(const std::string& line) {
    return line.starts_with("shot ") || line.starts_with("text ") || line.starts_with("state ");
}

// Finds the number by plain text search, so the key must match to the space after its colon. A
// file that cannot be opened reads as empty text and gives -1, as a missing key does.
std::int64_t emulated_ns_in(const std::filesystem::path& state_file) {
    std::ifstream file(state_file);
    const std::string json((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const std::string key = "\"emulated_ns\": ";
    const std::size_t at = json.find(key);
    return at == std::string::npos ? -1 : std::stoll(json.substr(at + key.size()));
}

} // namespace

std::string title_script(int seconds, int mark_every, int warmup_seconds) {
    std::string script = start + "wait " + std::to_string(warmup_seconds) + "\n" + mark(0);
    // With 600 seconds and a mark every 600, the loop runs once: mark0, a wait of 600, mark1.
    for (int t = mark_every; t <= seconds; t += mark_every)
        script += "wait " + std::to_string(mark_every) + "\n" + mark(t / mark_every);
    return script;
}

std::string level_play_script(int seconds, int mark_every, int warmup_seconds) {
    // One player, difficulty 5, past the level card; the snake then rests under the launch bar.
    std::string script = start + "wait 2\npress a\nwait 0.5\npress a\nwait 0.5\npress 5\nwait 0.5\n"
                                 "press y\nwait 1\npress Space\nwait 1\n";
    const char* const arrows[] = {"Left", "Up", "Right", "Down"};
    // Each press is followed by a wait of 0.1 s, hence ten to the second.
    const int presses_per_mark = mark_every * 10;
    const int warmup_presses = warmup_seconds * 10;
    for (int press = 0; press < warmup_presses + seconds * 10; ++press) {
        const int counted = press - warmup_presses;
        // Presses of the warm-up count below zero. The sign is tested too, because a negative
        // multiple also leaves remainder 0: -600 % 600 is 0.
        if (counted >= 0 && counted % presses_per_mark == 0)
            script += mark(counted / presses_per_mark);
        script += std::string("press ") + arrows[press % 4] + "\nwait 0.1\n";
    }
    // The loop stops just before the press that would carry the last mark, so it is added here.
    return script + mark(seconds / mark_every);
}

std::string whole_recorded_game_script(const std::string& recording) {
    std::string script;
    bool marked = false;
    std::istringstream lines(recording);
    for (std::string line; std::getline(lines, line);) {
        const bool starting = line.starts_with("start ");
        // The first mark goes after the start line, blank lines and comments, just before the
        // first other line, even if that one is an output about to be dropped.
        if (!marked && !starting && !line.empty() && line[0] != '#') {
            script += mark(0);
            marked = true;
        }
        if (!is_output(line)) script += line + "\n";
    }
    if (!marked) script += mark(0);
    return script + mark(1);
}

std::string recorded_game_script(const std::string& recording, int warmup_seconds, int seconds,
                                 int mark_every) {
    constexpr std::int64_t second = 1'000'000'000;
    std::string script;
    std::int64_t time = 0;
    int next_mark = 0;
    const int marks = seconds / mark_every;
    auto mark_time = [&] {
        // The 64-bit operand comes in before the multiplications, as nanoseconds soon outgrow an
        // int.
        return (warmup_seconds + std::int64_t(next_mark) * mark_every) * second;
    };
    // Waits up to `until`, with the marks that fall within them.
    auto wait_until = [&](std::int64_t until) {
        // Splits one wait at the marks inside it. With a warm-up of 3 s, a mark every 5 s and the
        // time at 2 s, a wait until 10 s becomes 1 s, mark0, 5 s, mark1, 2 s.
        while (next_mark <= marks && mark_time() <= until) {
            if (mark_time() > time) script += "wait " + script_seconds(mark_time() - time) + "\n";
            time = mark_time();
            script += mark(next_mark++);
        }
        if (until > time) script += "wait " + script_seconds(until - time) + "\n";
        time = std::max(time, until);
    };
    std::istringstream lines(recording);
    // Reading stops once the last mark is written; the rest of the recording is left out.
    for (std::string line; next_mark <= marks && std::getline(lines, line);) {
        std::optional<ScriptCommand> command;
        ScriptError error;
        if (!parse_script_line(line, 0, command, error)) continue;
        // Only waits move the time on; other lines are copied as they stand, apart from outputs.
        if (command && command->kind == ScriptCommand::Kind::wait)
            wait_until(time + command->ns);
        else if (!is_output(line))
            script += line + "\n";
    }
    // The target is the last mark's time: with mark 1 next and 3 the last, two more intervals are
    // added.
    if (next_mark <= marks)
        wait_until(mark_time() + std::int64_t(marks - next_mark) * mark_every * second);
    return script;
}

GameRun run_game(const std::string& script, const WindowRun* window) {
    GameRun run;
    const ScratchFolder folder;
    if (folder.path.empty()) return run;
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the child starts.
    std::ofstream(folder.path / "script.txt") << script;
    std::vector<std::string> args = {window ? window->tundo : TUNDO_EXE};
    if (window)
        args.insert(args.end(), {"--replay", "script.txt", "--no-pause-when-inactive"});
    else
        args.insert(args.end(), {"--headless", "--script", "script.txt"});
    args.insert(args.end(), {"--out", "."});
    std::vector<std::string> env = folder.own_homes();
    if (window) env.insert(env.end(), window->env.begin(), window->env.end());
    run.child = run_child(args, env, folder.path, window ? window->server : -1);
    if (run.child.status != 0) return run;
    // Collected apart from the result, so that an early return leaves run.marks empty rather than
    // partly filled.
    std::vector<Mark> marks;
    for (const ChildLine& line : run.child.lines) {
        if (line.text != "mark" + std::to_string(marks.size())) return run;
        const std::int64_t emulated = emulated_ns_in(folder.path / (line.text + ".json"));
        if (emulated < 0) return run;
        marks.push_back(
            {line.wall_ns, emulated, line.cpu_seconds, line.wakes, line.watched_cpu_seconds});
    }
    run.marks = std::move(marks);
    return run;
}
