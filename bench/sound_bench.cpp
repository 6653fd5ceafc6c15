// The host's cost of sound: a tune's music string read into queue entries, and a whole tune
// queued and let sound to its end, as emulated seconds of tune per wall second.
#include "game/tunes.h"
#include "machine/machine.h"
#include "machine/music.h"
#include "machine/sound.h"

#include <benchmark/benchmark.h>
#include <string_view>

namespace {

void BM_ParseMusic(benchmark::State& st, std::string_view tune) {
    int notes = 0;
    for (auto _ : st) {
        MusicSettings settings;
        const ParsedMusic parsed = parse_music(tune, settings);
        notes += parsed.notes;
        benchmark::DoNotOptimize(parsed.steps.data());
    }
    st.counters["notes_per_s"] = benchmark::Counter(notes, benchmark::Counter::kIsRate);
}

// The game's tunes all play in the background; a foreground string after one waits until the
// queue has sounded it all, and leaves the mode the game starts in.
void BM_SoundTune(benchmark::State& st, std::string_view tune) {
    std::int64_t emulated = 0;
    for (auto _ : st) {
        const std::int64_t start = emulated_ns();
        play_music(tune);
        play_music("mf");
        emulated += emulated_ns() - start;
    }
    st.counters["emulated_s_per_wall_s"] =
        benchmark::Counter(double(emulated) / 1e9, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_ParseMusic, lost_tune, lost_tune);
BENCHMARK_CAPTURE(BM_ParseMusic, cross_tune, cross_tune);
BENCHMARK_CAPTURE(BM_ParseMusic, one_life_warning_tune, one_life_warning_tune);
BENCHMARK_CAPTURE(BM_SoundTune, lost_tune, lost_tune)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SoundTune, cross_tune, cross_tune)->Unit(benchmark::kMillisecond);

} // namespace
