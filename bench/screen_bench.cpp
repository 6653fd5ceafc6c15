// The host's cost of the screen's hot operations: single pixels, as level play and the speed
// calibration use them, and a flood fill of the whole screen.
#include "machine/screen.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SetPixel(benchmark::State& st) {
    set_screen_mode();
    int x = 0;
    for (auto _ : st) {
        set_pixel(x, 200, 14);
        x = x == 638 ? 0 : x + 1;
    }
}

void BM_GetPixel(benchmark::State& st) {
    set_screen_mode();
    int x = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(get_pixel(x, 200));
        x = x == 638 ? 0 : x + 1;
    }
}

void BM_FloodFillWholeScreen(benchmark::State& st) {
    set_screen_mode();
    int colour = 1;
    for (auto _ : st) {
        flood_fill(320, 240, colour);
        colour = colour == 15 ? 1 : colour + 1;
    }
    st.counters["pixels_per_s"] =
        benchmark::Counter(double(screen_width) * screen_height * double(st.iterations()),
                           benchmark::Counter::kIsRate);
}

BENCHMARK(BM_SetPixel);
BENCHMARK(BM_GetPixel);
BENCHMARK(BM_FloodFillWholeScreen)->Unit(benchmark::kMillisecond);

} // namespace
