// How many emulated seconds a headless run gets through per wall second, waiting at a prompt
// and moving like level play: the tests' small program, and the real game at its title screen
// and in level play.
#include "bench/game_runs.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void run_headless(benchmark::State& st, const std::string& keys, double seconds) {
    const auto dir = std::filesystem::temp_directory_path() / "tundo-bench";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "script.txt") << "wait 0.01\n" << keys << "\nwait " << seconds << "\n";
    const std::string command = "cd '" + dir.string() + "' && '" + TUNDO_DEMO_EXE +
                                "' --headless --script script.txt --out . > /dev/null";
    for (auto _ : st)
        if (std::system(command.c_str()) != 0) st.SkipWithError("the headless run failed");
    st.counters["emulated_s_per_wall_s"] =
        benchmark::Counter(seconds * double(st.iterations()), benchmark::Counter::kIsRate);
    std::filesystem::remove_all(dir);
}

void BM_HeadlessWaitingForAKey(benchmark::State& st) {
    run_headless(st, "press x", 600);
}
void BM_HeadlessMovingLikeLevelPlay(benchmark::State& st) {
    run_headless(st, "press m", 60);
}

// Timed over the marked stretch of the game alone, without the process's start and the menus.
void run_game_headless(benchmark::State& st, const std::string& script) {
    double emulated = 0, wall = 0;
    for (auto _ : st) {
        const GameRun run = run_game(script, nullptr);
        if (run.marks.size() < 2) {
            st.SkipWithError("the headless game failed");
            break;
        }
        const double stretch = double(run.marks.back().wall_ns - run.marks.front().wall_ns) / 1e9;
        st.SetIterationTime(stretch);
        wall += stretch;
        emulated += double(run.marks.back().emulated_ns - run.marks.front().emulated_ns) / 1e9;
    }
    if (wall > 0) st.counters["emulated_s_per_wall_s"] = emulated / wall;
}

void BM_HeadlessGameAtTheTitle(benchmark::State& st) {
    run_game_headless(st, title_script(600, 600));
}
void BM_HeadlessGameInLevelPlay(benchmark::State& st) {
    run_game_headless(st, level_play_script(60, 60));
}

BENCHMARK(BM_HeadlessWaitingForAKey)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeadlessMovingLikeLevelPlay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeadlessGameAtTheTitle)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_HeadlessGameInLevelPlay)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
