// The host's cost of what a headless run writes and reads: one shot command (the PNG and the
// frame buffer written), one text command (the text grid read back and written), each on a
// level's screen and on a screen full of text; and a bot game's script read and parsed, from a
// file and from memory.
#include "field/field.h"
#include "hosts/scripts/script_player.h"
#include "hosts/scripts/script_source.h"
#include "machine/screen.h"
#include "play/level_clock.h"
#include "tests/level_setup.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>

namespace {

// Level 31 has every kind of object in its field, the status panel below it.
void draw_level_screen() {
    set_up_one_player(31);
    build_field();
    draw_status_panel();
}

// Every cell a printable character, no two alike side by side or one above the other: the most
// a screen of text gives to read back and to compress.
void draw_text_screen() {
    set_screen_mode();
    set_text_color(14);
    for (int row = 1; row <= text_rows; ++row) {
        std::string line;
        for (int column = 0; column < text_columns; ++column)
            line += char('!' + (row * 37 + column * 11) % 94);
        set_text_pos(row, 1);
        print_text(line);
    }
}

void draw_screen(const benchmark::State& st) {
    if (st.range(0) == 0)
        draw_level_screen();
    else
        draw_text_screen();
}

// The player names each output on standard output as it is written; the figures go there too.
class Discard : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
};

// Plays a script of one command into `dir` as the headless run does.
void play_line(const std::string& line, const std::string& dir) {
    auto source = std::make_unique<ScriptSource>(bytes_of_text(line), ScriptKind::script);
    ScriptError error;
    if (!source->open(error)) std::abort();
    ScriptPlayer player(std::move(source), {dir, {}});
    player.run_due();
}

void run_output_command(benchmark::State& st, const std::string& line) {
    draw_screen(st);
    const auto dir = std::filesystem::temp_directory_path() / "tundo-outputs-bench";
    std::filesystem::create_directories(dir);
    Discard discard;
    std::streambuf* const shown = std::cout.rdbuf(&discard);
    for (auto _ : st) play_line(line, dir.string());
    std::cout.rdbuf(shown);
    std::filesystem::remove_all(dir);
}

void BM_ShotCommand(benchmark::State& st) {
    run_output_command(st, "shot s\n");
}
void BM_TextCommand(benchmark::State& st) {
    run_output_command(st, "text t\n");
}

// The lines of a bot game of 30 levels: the state and the text grid read at every stop of the
// snake, then a wait; a key pressed at one stop in six, a shot taken at one in seven.
std::string bot_game_script() {
    constexpr int stops = 2600;
    const char* const keys[] = {"Up", "Left", "Right", "Down", "a", "y"};
    std::string script = "start 12:00:00\n";
    for (int n = 0; n < stops; ++n) {
        script += "state s\ntext t\n";
        if (n % 6 == 0) script += std::string("press ") + keys[n / 6 % std::size(keys)] + "\n";
        if (n % 7 == 0) script += "shot f\n";
        script += n % 2 ? "wait 0.300000000\n" : "wait 0.250000000\n";
    }
    return script;
}

void drain(ScriptSource& source, benchmark::State& st) {
    ScriptError error;
    if (!source.open(error)) st.SkipWithError("the script is refused");
    std::optional<ScriptCommand> command;
    while (source.next(command, error) && command) benchmark::DoNotOptimize(command);
}

void count_lines(benchmark::State& st, const std::string& script) {
    const auto lines = std::count(script.begin(), script.end(), '\n');
    st.counters["lines_per_s"] =
        benchmark::Counter(double(lines) * double(st.iterations()), benchmark::Counter::kIsRate);
}

// A script file, read a piece at a time and parsed a line at a time, as a run reads it.
void BM_ParseScriptFile(benchmark::State& st) {
    const std::string script = bot_game_script();
    const auto path = std::filesystem::temp_directory_path() / "tundo-parse-bench.txt";
    std::ofstream(path) << script;
    for (auto _ : st) drain(*open_script(path.string(), ScriptKind::script), st);
    std::filesystem::remove(path);
    count_lines(st, script);
}

// The same script from memory: the parsing alone, without the file's reads.
void BM_ParseScriptFromMemory(benchmark::State& st) {
    const std::string script = bot_game_script();
    for (auto _ : st) {
        ScriptSource source(bytes_of_text(script), ScriptKind::script);
        drain(source, st);
    }
    count_lines(st, script);
}

// 0: a level's screen; 1: a screen full of text.
BENCHMARK(BM_ShotCommand)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TextCommand)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ParseScriptFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseScriptFromMemory)->Unit(benchmark::kMicrosecond);

} // namespace
