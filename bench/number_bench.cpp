// The host's cost of numbers as text outside the screen: a state output's numbers in JSON (a
// dump writes dozens, most of them whole, the rest speeds, times and fractions), and the data
// files' numbers read back.
#include "numbers/json_text.h"
#include "store/data_lines.h"

#include <benchmark/benchmark.h>
#include <string_view>

namespace {

void BM_JsonNumber(benchmark::State& st) {
    const float values[] = {0.1f, -0.05f, 12.5f, 86399.99f, 1.5e-7f, 3.4e38f, 123456.7f, 0.3f};
    std::size_t i = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(json_number(values[i]));
        i = i + 1 == std::size(values) ? 0 : i + 1;
    }
}

void BM_ReadNumberLine(benchmark::State& st) {
    const std::string_view lines[] = {" 12500 ", "0", " 1.234568E+07 ", " .5", "-3.25", "Ann"};
    std::size_t i = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(read_number_line(lines[i]));
        i = i + 1 == std::size(lines) ? 0 : i + 1;
    }
}

BENCHMARK(BM_JsonNumber);
BENCHMARK(BM_ReadNumberLine);

} // namespace
