// How many emulated seconds a headless run gets through per wall second, waiting at a prompt
// and moving like level play.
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

BENCHMARK(BM_HeadlessWaitingForAKey)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeadlessMovingLikeLevelPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
