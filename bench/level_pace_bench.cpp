// The snake's pace in level play, in pixels per emulated second, with no cross struck and after
// one, two and five light-blue crosses; and the host's wall time per emulated second of it.
//
// A level 1 is played in this process. Once the snake rests under the launch bar the lane to its
// left is cleared, a cross is put in front of it and a key without a meaning is pressed once per
// cross (each entry into the stop strikes the cross again), then Left: the snake runs the lane.
#include "field/field.h"
#include "game/state.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "play/level.h"
#include "tests/level_setup.h"
#include "tests/scripted_keys.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

struct Run {
    double pixels_per_second;
    double wall_per_emulated_second;
};

Run run_lane(int crosses) {
    set_up_one_player(1);
    state.sound_on = 0;

    const std::int64_t rest = 4 * seconds;
    const std::int64_t turn = rest + std::int64_t(crosses + 1) * 10 * ms;
    // Two looks at the running snake, some 100 pixels apart.
    const std::int64_t window = (49 + 70 * std::int64_t(crosses)) * ms;
    double x1 = 0, x2 = 0;
    std::chrono::steady_clock::time_point wall1, wall2;
    std::vector<Press> presses = {{rest, "", [] {
                                       fill_box(4, 374, 319, 374, free_colour);
                                       set_pixel(320, 373, cross_colour);
                                   }}};
    for (int i = 0; i < crosses; ++i)
        presses.push_back({rest + std::int64_t(i + 1) * 10 * ms, "x"});
    presses.push_back({turn, extended_key(scan_left)});
    presses.push_back({turn + window, "", [&] {
                           x1 = state.snake_x;
                           wall1 = std::chrono::steady_clock::now();
                       }});
    presses.push_back({turn + 2 * window, "", [&] {
                           x2 = state.snake_x;
                           wall2 = std::chrono::steady_clock::now();
                       }});
    // Then the level is conceded and ended.
    presses.push_back({turn + 20 * seconds, "c"});
    presses.push_back({turn + 26 * seconds, "x"});
    presses.push_back({turn + 30 * seconds, "x"});
    ScriptedKeys keys(presses);
    play_level();
    const double emulated = double(window) / 1e9;
    return {(x1 - x2) / emulated, std::chrono::duration<double>(wall2 - wall1).count() / emulated};
}

void BM_SnakePace(benchmark::State& st) {
    Run run{};
    for (auto _ : st) run = run_lane(int(st.range(0)));
    st.counters["pixels_per_emulated_s"] = run.pixels_per_second;
    st.counters["wall_s_per_emulated_s"] = run.wall_per_emulated_second;
}

BENCHMARK(BM_SnakePace)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
