// The host's cost of the level loop's other operations, beside its pixel reads and writes: a
// read of the clock, a poll of the key queue, and a pass of the delay loop.
#include "machine/delay.h"
#include "machine/input.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ClockRead(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(clock_seconds());
}

void BM_PollKey(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(poll_key());
}

void BM_DelayPasses(benchmark::State& st) {
    const double passes = double(st.range(0));
    for (auto _ : st) delay_loop(passes);
    st.counters["ns_per_pass"] =
        benchmark::Counter(passes * double(st.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ClockRead);
BENCHMARK(BM_PollKey);
// One pass, as at step delay 1, and 71, as after one light-blue cross on a fast machine.
BENCHMARK(BM_DelayPasses)->Arg(1)->Arg(71);

} // namespace
