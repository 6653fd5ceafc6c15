// Figures of the game in its window, which only runs of a minute or so show: the CPU the game uses
// while it waits at the title screen and while a game moves, its peak memory, how far emulated
// time drifts from the wall clock; and the speed of headless runs. Where Debian's dosbox is
// installed, a general PC emulator sitting at its prompt is measured side by side in each run, and
// the game's figures are given as ratios to it.
//
// The real game replays scripts in the window, one waiting at the title screen and one moving (a
// level played with an arrow every tenth of a second, or a recorded game), both at once and beside
// the peer, under an X server of its own (Xvfb) or a video driver chosen, with SDL's dummy audio.
#include "bench/figures/peer.h"
#include "tests/xvfb.h"
#include "bench/game_runs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Settings {
    int seconds = 30;
    int warmup = 8;
    int runs = 3;
    std::string video_driver; // empty: x11 under an Xvfb of its own, else offscreen
    std::string game_file;    // a recorded game for the moving figure
    bool peer = true;
};

struct WindowFigures {
    double drift_ms = 0; // wall time less emulated time over the whole stretch
    double least_drift_ms = 0;
    double most_drift_ms = 0;
    double cpu_percent = 0; // of one core
    double peak_rss_mib = 0;
};

WindowFigures figures_of(const GameRun& run) {
    WindowFigures figures;
    const Mark& first = run.marks.front();
    auto drift_ms = [&](const Mark& mark) {
        return double((mark.wall_ns - first.wall_ns) - (mark.emulated_ns - first.emulated_ns)) /
               1e6;
    };
    for (const Mark& mark : run.marks) {
        figures.least_drift_ms = std::min(figures.least_drift_ms, drift_ms(mark));
        figures.most_drift_ms = std::max(figures.most_drift_ms, drift_ms(mark));
    }
    const Mark& last = run.marks.back();
    figures.drift_ms = drift_ms(last);
    figures.cpu_percent =
        100 * (last.cpu_seconds - first.cpu_seconds) / (double(last.wall_ns - first.wall_ns) / 1e9);
    figures.peak_rss_mib = run.child.peak_rss_mib;
    return figures;
}

// Emulated seconds a wall second over the whole run, the program's start included: a headless
// run is over too soon to time its stretch alone.
double speed_of(const GameRun& run) {
    return double(run.marks.back().emulated_ns) / double(run.child.wall_ns);
}

std::string load_average() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// One run: the game at its title and moving in the window, and the peer, all at once.
struct Run {
    WindowFigures title;
    WindowFigures moving;
    std::optional<PeerFigures> peer;
};

std::optional<Run> run_once(const Settings& settings, const std::vector<std::string>& env,
                            const std::string& moving_script) {
    const std::string title_game = title_script(settings.seconds, 1, settings.warmup);
    auto title = std::async(std::launch::async, [&] { return run_game(title_game, &env); });
    auto moving = std::async(std::launch::async, [&] { return run_game(moving_script, &env); });
    std::optional<PeerFigures> peer;
    if (settings.peer) peer = measure_peer(settings.warmup, settings.seconds);
    const GameRun at_title = title.get();
    const GameRun in_play = moving.get();
    if (at_title.marks.size() < 2 || in_play.marks.size() < 2) return std::nullopt;
    return Run{figures_of(at_title), figures_of(in_play), peer};
}

// The least, the middle and the greatest of some figures.
struct Spread {
    double least;
    double median;
    double most;
};

Spread spread_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

std::vector<double> each(const std::vector<Run>& runs,
                         const std::function<double(const Run&)>& of) {
    std::vector<double> values;
    for (const Run& run : runs) values.push_back(of(run));
    return values;
}

void print_row(const char* what, const Spread& s, const char* unit) {
    std::printf("  %-34s %9.2f %9.2f %9.2f %s\n", what, s.least, s.median, s.most, unit);
}

int usage() {
    std::fprintf(
        stderr, "usage: tundo_figures [--seconds N] [--warmup N] [--runs N] [--video-driver NAME]\n"
                "                     [--game FILE] [--no-peer]\n"
                "  measures N seconds (default 30, after a warm-up of 8) of the game waiting at\n"
                "  its title and of a moving game (a level played with the arrows, or the\n"
                "  recorded game FILE), in the window, --runs times (default 3); beside them\n"
                "  Debian's dosbox at its prompt when it is installed. The window is an X11 one\n"
                "  under an Xvfb of its own when Xvfb is installed, else SDL's offscreen driver,\n"
                "  or the video driver NAME\n");
    return 2;
}

bool read_settings(int argc, char** argv, Settings& settings) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool has_value = i + 1 < argc;
        if (option == "--seconds" && has_value)
            settings.seconds = std::atoi(argv[++i]);
        else if (option == "--warmup" && has_value)
            settings.warmup = std::atoi(argv[++i]);
        else if (option == "--runs" && has_value)
            settings.runs = std::atoi(argv[++i]);
        else if (option == "--video-driver" && has_value)
            settings.video_driver = argv[++i];
        else if (option == "--game" && has_value)
            settings.game_file = argv[++i];
        else if (option == "--no-peer")
            settings.peer = false;
        else
            return false;
    }
    return settings.seconds >= 1 && settings.warmup >= 0 && settings.runs >= 1;
}

} // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!read_settings(argc, argv, settings)) return usage();
    std::string moving_script = level_play_script(settings.seconds, 1, settings.warmup);
    // Headless, a long game, so that the program's start counts for little.
    std::string headless_moving_script = level_play_script(3000, 3000);
    std::string moving_what = "a level played with the arrows";
    if (!settings.game_file.empty()) {
        std::ifstream file(settings.game_file);
        if (!file) {
            std::fprintf(stderr, "tundo_figures: cannot read %s\n", settings.game_file.c_str());
            return 2;
        }
        const std::string recording((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
        moving_script = recorded_game_script(recording, settings.warmup, settings.seconds, 1);
        headless_moving_script = whole_recorded_game_script(recording);
        moving_what = "the recorded game " + settings.game_file;
    }
    std::optional<XvfbDisplay> display;
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy"};
    std::string driver = settings.video_driver;
    if (driver.empty() || driver == "x11") {
        display.emplace();
        if (!display->display().empty()) {
            driver = "x11";
            env.push_back("DISPLAY=" + display->display());
        } else if (driver.empty()) {
            driver = "offscreen";
        } else {
            std::fprintf(stderr, "tundo_figures: no Xvfb to give the window a display\n");
            return 1;
        }
    }
    env.push_back("SDL_VIDEODRIVER=" + driver);

    std::printf("TUNDO figures: %u cores, load average %s at the start\n",
                std::thread::hardware_concurrency(), load_average().c_str());
    std::printf("window: SDL video driver %s%s, audio dummy; moving: %s\n", driver.c_str(),
                display && !display->display().empty() ? " under an Xvfb of its own" : "",
                moving_what.c_str());
    std::printf("%d runs of %d s after %d s of warm-up\n", settings.runs, settings.seconds,
                settings.warmup);
    std::fflush(stdout);

    std::vector<Run> runs;
    for (int n = 0; n < settings.runs; ++n) {
        std::optional<Run> run = run_once(settings, env, moving_script);
        if (!run) {
            std::fprintf(stderr, "tundo_figures: a run of the game in the window failed\n");
            return 1;
        }
        runs.push_back(*run);
    }
    const GameRun headless_title = run_game(title_script(3000, 3000, settings.warmup), nullptr);
    const GameRun headless_moving = run_game(headless_moving_script, nullptr);
    if (headless_title.marks.size() < 2 || headless_moving.marks.size() < 2) {
        std::fprintf(stderr, "tundo_figures: a headless run of the game failed\n");
        return 1;
    }

    std::printf("\n  %-34s %9s %9s %9s\n", "", "least", "median", "most");
    print_row("window at the title, CPU",
              spread_of(each(runs, [](const Run& r) { return r.title.cpu_percent; })),
              "% of a core");
    print_row("window moving, CPU",
              spread_of(each(runs, [](const Run& r) { return r.moving.cpu_percent; })),
              "% of a core");
    print_row("window moving, peak memory",
              spread_of(each(runs, [](const Run& r) { return r.moving.peak_rss_mib; })), "MiB");
    print_row("window at the title, drift",
              spread_of(each(runs, [](const Run& r) { return r.title.drift_ms; })), "ms");
    print_row("window moving, drift",
              spread_of(each(runs, [](const Run& r) { return r.moving.drift_ms; })), "ms");
    print_row("window moving, drift in the run",
              {spread_of(each(runs, [](const Run& r) { return r.moving.least_drift_ms; })).least, 0,
               spread_of(each(runs, [](const Run& r) { return r.moving.most_drift_ms; })).most},
              "ms (least, -, most)");
    const bool peer = std::all_of(runs.begin(), runs.end(), [](const Run& r) { return r.peer; });
    if (peer) {
        print_row("peer at its prompt, CPU",
                  spread_of(each(runs, [](const Run& r) { return r.peer->cpu_percent; })),
                  "% of a core");
        print_row("peer, peak memory",
                  spread_of(each(runs, [](const Run& r) { return r.peer->peak_rss_mib; })), "MiB");
        print_row(
            "ratio: at the title / peer",
            spread_of(
                each(runs, [](const Run& r) { return r.title.cpu_percent / r.peer->cpu_percent; })),
            "");
        print_row(
            "ratio: moving / peer",
            spread_of(each(
                runs, [](const Run& r) { return r.moving.cpu_percent / r.peer->cpu_percent; })),
            "");
        print_row(
            "ratio: peak memory / peer's",
            spread_of(each(
                runs, [](const Run& r) { return r.moving.peak_rss_mib / r.peer->peak_rss_mib; })),
            "");
    } else if (settings.peer) {
        std::printf("  (no peer: Debian's dosbox and Xvfb measure one when installed)\n");
    }
    std::printf("\nheadless\n");
    std::printf("  %-34s %9.0f emulated s per wall s\n", "waiting at the title, 3000 s",
                speed_of(headless_title));
    std::printf("  %-34s %9.0f emulated s per wall s\n", "the moving game whole, no outputs",
                speed_of(headless_moving));
    std::printf("\ndrift: wall time less emulated time since the stretch began, positive when\n"
                "emulated time lags; CPU: user and system time per wall second, in %% of one "
                "core\nload average %s at the end\n",
                load_average().c_str());
    return 0;
}
