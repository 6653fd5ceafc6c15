// The host's cost of drawing a level's field, and the emulated time the game spends on it: the
// boxes and objects of a few levels, from the red boxes alone of level 1 to every kind of object.
#include "field/field.h"
#include "machine/machine.h"
#include "tests/level_setup.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BuildField(benchmark::State& st) {
    set_up_one_player(double(st.range(0)));
    std::int64_t emulated = 0;
    for (auto _ : st) {
        st.PauseTiming();
        restore_random_state(0x3A5C1F);
        set_screen_mode();
        light_red(true);
        const std::int64_t start = emulated_ns();
        st.ResumeTiming();
        build_field();
        emulated += emulated_ns() - start;
    }
    st.counters["emulated_ms"] = double(emulated) / 1e6 / double(st.iterations());
}

// Level 1: red boxes; 10: green and blue too; 25: grey, purple and crosses; 31: every kind.
BENCHMARK(BM_BuildField)->Arg(1)->Arg(10)->Arg(25)->Arg(31)->Unit(benchmark::kMicrosecond);

} // namespace
