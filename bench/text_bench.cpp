// The host's cost of text: a full line printed in the 8 x 16 cells, the text grid read back from a
// screen full of text (every headless `text` command does it), and a number put in the game's
// form, as the status panel prints several every second.
#include "hosts/scripts/text_grid.h"
#include "machine/screen.h"
#include "numbers/number_form.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

const std::string full_line(text_columns, 'W');

void BM_PrintLine(benchmark::State& st) {
    set_screen_mode();
    set_text_color(14);
    int row = 1;
    for (auto _ : st) {
        set_text_pos(row, 1);
        print_text(full_line);
        row = row == text_rows ? 1 : row + 1;
    }
    st.counters["cells_per_s"] = benchmark::Counter(double(text_columns) * double(st.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void BM_ReadTextGrid(benchmark::State& st) {
    set_screen_mode();
    set_text_color(14);
    for (int row = 1; row <= text_rows; ++row) {
        set_text_pos(row, 1);
        print_text(std::string(text_columns, char('A' + row)));
    }
    for (auto _ : st) benchmark::DoNotOptimize(read_text_grid());
}

void BM_FormatNumber(benchmark::State& st) {
    const float values[] = {28, -5, 0.5f, 1234.56f, 86399.99f, 12345678};
    std::size_t i = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(format_number(values[i]));
        i = i + 1 == std::size(values) ? 0 : i + 1;
    }
}

BENCHMARK(BM_PrintLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadTextGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatNumber);

} // namespace
