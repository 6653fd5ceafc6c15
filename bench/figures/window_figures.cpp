// Figures of the game in its window, which only a run of a minute or so shows: how far emulated
// time drifts from the wall clock, the CPU the game uses while it waits at the title screen, and
// the peak memory of a window run and of a headless run.
//
// The real game replays two scripts at once in the window, under SDL's offscreen video driver (the
// dummy one where offscreen is missing) and its dummy audio driver: one waits at the title
// screen, the other plays level 1 with a moving snake. Both mark every second of their stretch.
#include "bench/game_runs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <string>
#include <thread>

namespace {

constexpr int default_seconds = 60;

struct Figures {
    double drift_ms = 0; // wall time less emulated time over the whole stretch
    double least_drift_ms = 0;
    double most_drift_ms = 0;
    double cpu_percent = 0; // of one core
    double peak_rss_mib = 0;
};

Figures figures_of(const GameRun& run) {
    Figures figures;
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

std::string load_average() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

struct WindowRuns {
    GameRun title;
    GameRun level;
};

WindowRuns run_in_window(const std::string& video_driver, int seconds) {
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=" + video_driver,
                                          "SDL_AUDIODRIVER=dummy"};
    auto title =
        std::async(std::launch::async, [&] { return run_game(title_script(seconds, 1), &env); });
    auto level = std::async(std::launch::async,
                            [&] { return run_game(level_play_script(seconds, 1), &env); });
    return {title.get(), level.get()};
}

bool complete(const WindowRuns& runs) {
    return !runs.title.marks.empty() && !runs.level.marks.empty();
}

void print_window_row(const char* what, const Figures& f) {
    std::printf("  %-26s %+9.1f ms   %+7.1f .. %+.1f ms   %6.2f %%   %7.1f MiB\n", what, f.drift_ms,
                f.least_drift_ms, f.most_drift_ms, f.cpu_percent, f.peak_rss_mib);
}

int usage() {
    std::fprintf(stderr,
                 "usage: tundo_figures [--seconds N] [--video-driver NAME]\n"
                 "  measures N seconds (default %d) of the game waiting at its title and of a\n"
                 "  moving snake, in the window (under SDL's video driver NAME, by default\n"
                 "  offscreen, or dummy where offscreen is missing) and headless\n",
                 default_seconds);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int seconds = default_seconds;
    std::string chosen_driver;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atoi(argv[++i]);
            if (seconds < 1) return usage();
        } else if (std::strcmp(argv[i], "--video-driver") == 0 && i + 1 < argc) {
            chosen_driver = argv[++i];
        } else {
            return usage();
        }
    }
    std::printf("TUNDO figures: %u cores, load average %s at the start\n",
                std::thread::hardware_concurrency(), load_average().c_str());
    std::fflush(stdout);

    auto headless_title = std::async(
        std::launch::async, [&] { return run_game(title_script(seconds, seconds), nullptr); });
    auto headless_level = std::async(
        std::launch::async, [&] { return run_game(level_play_script(seconds, seconds), nullptr); });
    std::string driver = chosen_driver.empty() ? "offscreen" : chosen_driver;
    WindowRuns window = run_in_window(driver, seconds);
    if (!complete(window) && chosen_driver.empty()) {
        std::printf("(the offscreen video driver gave no window; measuring under the dummy one)\n");
        driver = "dummy";
        window = run_in_window(driver, seconds);
    }
    const GameRun title = headless_title.get();
    const GameRun level = headless_level.get();
    if (!complete(window) || title.marks.empty() || level.marks.empty()) {
        std::fprintf(stderr, "tundo_figures: a run of the game failed\n");
        return 1;
    }

    std::printf("\nwindow, SDL video driver %s, audio dummy; %d s of each, both runs at once\n",
                driver.c_str(), seconds);
    std::printf("  %-26s %12s   %-19s %8s   %11s\n", "", "drift at end", "drift over the run",
                "CPU", "peak RSS");
    print_window_row("waiting at the title", figures_of(window.title));
    print_window_row("moving snake in level 1", figures_of(window.level));
    std::printf("\nheadless, the same scripts\n");
    std::printf("  %-26s %7.1f MiB\n", "waiting at the title", title.child.peak_rss_mib);
    std::printf("  %-26s %7.1f MiB\n", "moving snake in level 1", level.child.peak_rss_mib);
    std::printf("\ndrift: wall time less emulated time since the stretch began, positive when\n"
                "emulated time lags; CPU: user and system time per wall second, in %% of one "
                "core\nload average %s at the end\n",
                load_average().c_str());
    return 0;
}
