// Figures of the game in its window, which only runs of a minute or so show: the CPU the game and
// the X server it draws on use while a player's window waits at the title screen, while a replay
// waits there and while a replay moves, how often each wakes, its peak memory, how far emulated
// time drifts from the wall clock, and how soon a window starts; and the speed of headless runs.
// Earlier builds of the game given with --before are measured beside this one in each run, so
// that a change is measured before and after at once. Where Debian's dosbox is installed, a
// general PC emulator sitting at its prompt is measured beside them, and the game's figures are
// given as ratios to it.
//
// Every window is an X11 one under an Xvfb of its own (or a video driver chosen), with SDL's dummy
// audio, its settings, data and cache folders in a scratch folder of its own, and plays on when it
// is not the focused window.
#include "bench/figures/peer.h"
#include "bench/game_runs.h"
#include "tests/xvfb.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A build of the game: this one, or an earlier one named by its folder.
struct Build {
    std::string name;
    std::string tundo;
};

struct Settings {
    int seconds = 30;
    int warmup = 8;
    int runs = 3;
    std::string video_driver; // empty: x11 under an Xvfb of its own, else offscreen
    std::string game_file;    // a recorded game for the moving figure
    bool peer = true;
    std::vector<Build> builds{{"now", TUNDO_EXE}};
};

struct WindowFigures {
    double drift_ms = 0; // wall time less emulated time over the whole stretch; replays only
    double least_drift_ms = 0;
    double most_drift_ms = 0;
    double cpu_percent = 0;        // of one core
    double server_cpu_percent = 0; // the X server's, of one core
    double wakes_per_second = 0;
    double peak_rss_mib = 0;
};

// Where one window is shown: an Xvfb of its own, or the video driver chosen.
struct Screen {
    std::unique_ptr<XvfbDisplay> x_server;
    std::vector<std::string> env;
    pid_t server() const { return x_server ? x_server->pid() : -1; }
};

Screen screen_for(const std::string& driver) {
    Screen screen;
    screen.env = {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=" + driver};
    if (driver == "x11") {
        screen.x_server = std::make_unique<XvfbDisplay>();
        screen.env.push_back("DISPLAY=" + screen.x_server->display());
    }
    return screen;
}

std::optional<WindowFigures> figures_of(const GameRun& run) {
    if (run.marks.size() < 2) return std::nullopt;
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
    const double wall = double(last.wall_ns - first.wall_ns) / 1e9;
    figures.drift_ms = drift_ms(last);
    figures.cpu_percent = 100 * (last.cpu_seconds - first.cpu_seconds) / wall;
    figures.server_cpu_percent = 100 * (last.server_cpu_seconds - first.server_cpu_seconds) / wall;
    figures.wakes_per_second = double(last.wakes - first.wakes) / wall;
    figures.peak_rss_mib = run.child.peak_rss_mib;
    return figures;
}

// A player's window, as `tundo` alone starts it, waiting at the title with no key pressed:
// measured over `seconds` of the wall clock after `warmup`.
std::optional<WindowFigures> player_at_title(const Build& build, const std::string& driver,
                                             const Settings& settings) {
    const Screen screen = screen_for(driver);
    const ScratchFolder folder;
    std::vector<std::string> env = folder.own_homes();
    env.insert(env.end(), screen.env.begin(), screen.env.end());
    const pid_t pid = start_child({build.tundo, "--no-pause-when-inactive"}, env, folder.path);
    if (pid < 0) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::seconds(settings.warmup));
    struct Reading {
        std::chrono::steady_clock::time_point wall;
        double cpu;
        double server_cpu;
        long wakes;
    };
    auto reading = [&] {
        return Reading{std::chrono::steady_clock::now(), child_cpu_seconds(pid),
                       screen.server() > 0 ? child_cpu_seconds(screen.server()) : 0,
                       child_wakes(pid)};
    };
    const Reading start = reading();
    std::this_thread::sleep_for(std::chrono::seconds(settings.seconds));
    const Reading end = reading();
    WindowFigures figures;
    figures.peak_rss_mib = child_peak_rss_mib(pid);
    const bool ran_through = child_running(pid);
    stop_child(pid);
    if (!ran_through) return std::nullopt;
    const double wall = std::chrono::duration<double>(end.wall - start.wall).count();
    figures.cpu_percent = 100 * (end.cpu - start.cpu) / wall;
    figures.server_cpu_percent = 100 * (end.server_cpu - start.server_cpu) / wall;
    figures.wakes_per_second = double(end.wakes - start.wakes) / wall;
    return figures;
}

std::optional<WindowFigures> replayed(const Build& build, const std::string& driver,
                                      const std::string& script) {
    const Screen screen = screen_for(driver);
    const WindowRun window{build.tundo, screen.env, screen.server()};
    return figures_of(run_game(script, &window));
}

// How soon a window comes up: from starting `tundo --replay` to its first service, where the
// script's first command is run, in ms; its first start in a fresh cache folder, then its
// second start in the same one.
struct StartTimes {
    double first_ms;
    double again_ms;
};

std::optional<StartTimes> start_times(const Build& build, const std::string& driver) {
    const Screen screen = screen_for(driver);
    const ScratchFolder folder;
    std::ofstream(folder.path / "script.txt") << "state started\n";
    std::vector<std::string> env = folder.own_homes();
    env.insert(env.end(), screen.env.begin(), screen.env.end());
    double ms[2];
    for (double& each : ms) {
        const ChildRun run = run_child(
            {build.tundo, "--replay", "script.txt", "--out", ".", "--no-pause-when-inactive"}, env,
            folder.path);
        if (run.status != 0 || run.lines.empty()) return std::nullopt;
        each = double(run.lines.front().wall_ns - run.started_ns) / 1e6;
    }
    return StartTimes{ms[0], ms[1]};
}

double speed_of(const GameRun& run) {
    return double(run.marks.back().emulated_ns) / double(run.child.wall_ns);
}

std::string load_average() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// One build's windows in one run.
struct BuildRun {
    WindowFigures player_title;
    WindowFigures replay_title;
    WindowFigures replay_moving;
    StartTimes start;
};

struct Run {
    std::vector<BuildRun> builds;
    std::optional<PeerFigures> peer;
};

// One run: every build's windows at once, and the peer beside them.
std::optional<Run> run_once(const Settings& settings, const std::string& driver,
                            const std::string& moving_script) {
    const std::string title_game = title_script(settings.seconds, 1, settings.warmup);
    struct Pending {
        std::future<std::optional<WindowFigures>> player, title, moving;
    };
    std::vector<Pending> pending;
    for (const Build& build : settings.builds)
        pending.push_back(
            {std::async(std::launch::async,
                        [&] { return player_at_title(build, driver, settings); }),
             std::async(std::launch::async, [&] { return replayed(build, driver, title_game); }),
             std::async(std::launch::async,
                        [&] { return replayed(build, driver, moving_script); })});
    Run run;
    if (settings.peer) run.peer = measure_peer(settings.warmup, settings.seconds);
    bool complete = true;
    for (Pending& each : pending) {
        const auto player = each.player.get();
        const auto title = each.title.get();
        const auto moving = each.moving.get();
        complete = complete && player && title && moving;
        if (complete) run.builds.push_back({*player, *title, *moving, {}});
    }
    if (!complete) return std::nullopt;
    // Apart from the rest, so that the starts do not share the processor with them.
    for (std::size_t b = 0; b < settings.builds.size(); ++b) {
        const std::optional<StartTimes> start = start_times(settings.builds[b], driver);
        if (!start) return std::nullopt;
        run.builds[b].start = *start;
    }
    return run;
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

// To the thousandth: a sleeping window takes hundredths of a percent of a core.
void print_row(const std::string& what, const Spread& s, const char* unit) {
    std::printf("  %-44s %9.3f %9.3f %9.3f %s\n", what.c_str(), s.least, s.median, s.most, unit);
}

// A figure of each build's windows, each build's row and then, unless `ratios` is false, this
// one's ratio to each earlier build, run by run.
void print_figure(const char* what, const std::vector<Run>& runs, const Settings& settings,
                  const std::function<double(const BuildRun&)>& of, const char* unit,
                  bool ratios = true) {
    std::printf("%s\n", what);
    auto each = [&](const std::function<double(const Run&)>& value) {
        std::vector<double> values;
        for (const Run& run : runs) values.push_back(value(run));
        return spread_of(values);
    };
    for (std::size_t b = 0; b < settings.builds.size(); ++b)
        print_row(settings.builds[b].name, each([&](const Run& run) { return of(run.builds[b]); }),
                  unit);
    for (std::size_t b = 1; ratios && b < settings.builds.size(); ++b)
        print_row(settings.builds[0].name + " / " + settings.builds[b].name,
                  each([&](const Run& run) { return of(run.builds[0]) / of(run.builds[b]); }), "");
}

int usage() {
    std::fprintf(
        stderr,
        "usage: tundo_figures [--seconds N] [--warmup N] [--runs N] [--video-driver NAME]\n"
        "                     [--game FILE] [--before TUNDO]... [--no-peer]\n"
        "  measures N seconds (default 30, after a warm-up of 8) of a player's window waiting\n"
        "  at the title, of a replay waiting there and of a replay of a moving game (a level\n"
        "  played with the arrows, or the recorded game FILE), and the window's start,\n"
        "  --runs times (default 3); each --before TUNDO, an earlier build's tundo, is measured\n"
        "  beside this one in each run, named by its folder; beside them Debian's dosbox at its\n"
        "  prompt when it is installed. Each window is an X11 one under an Xvfb of its own when\n"
        "  Xvfb is installed, else SDL's offscreen driver, or the video driver NAME\n");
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
        else if (option == "--before" && has_value) {
            const std::filesystem::path tundo = std::filesystem::absolute(argv[++i]);
            settings.builds.push_back({tundo.parent_path().filename().string(), tundo.string()});
        } else if (option == "--no-peer")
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
    for (const Build& build : settings.builds)
        if (!std::filesystem::is_regular_file(build.tundo)) {
            std::fprintf(stderr, "tundo_figures: no program at %s\n", build.tundo.c_str());
            return 2;
        }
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
    std::string driver = settings.video_driver;
    if (driver.empty() || driver == "x11") {
        if (on_path("Xvfb")) {
            driver = "x11";
        } else if (driver.empty()) {
            driver = "offscreen";
        } else {
            std::fprintf(stderr, "tundo_figures: no Xvfb to give the window a display\n");
            return 1;
        }
    }

    std::printf("TUNDO figures: %u cores, load average %s at the start\n",
                std::thread::hardware_concurrency(), load_average().c_str());
    std::printf("window: SDL video driver %s%s, audio dummy; moving: %s\n", driver.c_str(),
                driver == "x11" ? ", each window under an Xvfb of its own" : "",
                moving_what.c_str());
    for (const Build& build : settings.builds)
        std::printf("%-8s %s\n", build.name.c_str(), build.tundo.c_str());
    std::printf("%d runs of %d s after %d s of warm-up\n", settings.runs, settings.seconds,
                settings.warmup);
    std::fflush(stdout);

    std::vector<Run> runs;
    for (int n = 0; n < settings.runs; ++n) {
        std::optional<Run> run = run_once(settings, driver, moving_script);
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

    std::printf("\n  %-44s %9s %9s %9s\n", "", "least", "median", "most");
    using Of = std::function<double(const BuildRun&)>;
    const std::pair<const char*, Of> cpu_figures[] = {
        {"player's window at the title, CPU",
         [](const BuildRun& r) { return r.player_title.cpu_percent; }},
        {"player's window at the title, with its X server",
         [](const BuildRun& r) {
             return r.player_title.cpu_percent + r.player_title.server_cpu_percent;
         }},
        {"replay at the title, CPU", [](const BuildRun& r) { return r.replay_title.cpu_percent; }},
        {"replay at the title, with its X server",
         [](const BuildRun& r) {
             return r.replay_title.cpu_percent + r.replay_title.server_cpu_percent;
         }},
        {"replay moving, CPU", [](const BuildRun& r) { return r.replay_moving.cpu_percent; }},
        {"replay moving, with its X server",
         [](const BuildRun& r) {
             return r.replay_moving.cpu_percent + r.replay_moving.server_cpu_percent;
         }},
    };
    for (const auto& [what, of] : cpu_figures)
        print_figure(what, runs, settings, of, "% of a core");
    print_figure(
        "player's window at the title, wakes", runs, settings,
        [](const BuildRun& r) { return r.player_title.wakes_per_second; }, "a second");
    print_figure(
        "replay at the title, wakes", runs, settings,
        [](const BuildRun& r) { return r.replay_title.wakes_per_second; }, "a second");
    print_figure(
        "replay moving, wakes", runs, settings,
        [](const BuildRun& r) { return r.replay_moving.wakes_per_second; }, "a second");
    print_figure(
        "replay moving, peak memory", runs, settings,
        [](const BuildRun& r) { return r.replay_moving.peak_rss_mib; }, "MiB");
    print_figure(
        "player's window at the title, peak memory", runs, settings,
        [](const BuildRun& r) { return r.player_title.peak_rss_mib; }, "MiB");
    print_figure(
        "replay at the title, drift", runs, settings,
        [](const BuildRun& r) { return r.replay_title.drift_ms; }, "ms", false);
    print_figure(
        "replay moving, drift", runs, settings,
        [](const BuildRun& r) { return r.replay_moving.drift_ms; }, "ms", false);
    print_figure(
        "replay moving, least drift in the run", runs, settings,
        [](const BuildRun& r) { return r.replay_moving.least_drift_ms; }, "ms", false);
    print_figure(
        "replay moving, most drift in the run", runs, settings,
        [](const BuildRun& r) { return r.replay_moving.most_drift_ms; }, "ms", false);
    print_figure(
        "window's start to its first service, first start", runs, settings,
        [](const BuildRun& r) { return r.start.first_ms; }, "ms");
    print_figure(
        "window's start to its first service, started again", runs, settings,
        [](const BuildRun& r) { return r.start.again_ms; }, "ms");
    const bool peer = std::all_of(runs.begin(), runs.end(), [](const Run& r) { return r.peer; });
    if (peer) {
        auto peer_row = [&](const char* what, const std::function<double(const Run&)>& of,
                            const char* unit) {
            std::vector<double> values;
            for (const Run& run : runs) values.push_back(of(run));
            print_row(what, spread_of(values), unit);
        };
        std::printf("the peer, dosbox at its prompt (ratios: each with its X server)\n");
        peer_row(
            "CPU", [](const Run& r) { return r.peer->cpu_percent; }, "% of a core");
        peer_row(
            "with its X server",
            [](const Run& r) { return r.peer->cpu_percent + r.peer->server_cpu_percent; },
            "% of a core");
        peer_row(
            "peak memory", [](const Run& r) { return r.peer->peak_rss_mib; }, "MiB");
        peer_row(
            "ratio: player's window at the title / peer",
            [](const Run& r) {
                const WindowFigures& f = r.builds[0].player_title;
                return (f.cpu_percent + f.server_cpu_percent) /
                       (r.peer->cpu_percent + r.peer->server_cpu_percent);
            },
            "");
        peer_row(
            "ratio: replay moving / peer",
            [](const Run& r) {
                const WindowFigures& f = r.builds[0].replay_moving;
                return (f.cpu_percent + f.server_cpu_percent) /
                       (r.peer->cpu_percent + r.peer->server_cpu_percent);
            },
            "");
        peer_row(
            "ratio: peak memory / peer's",
            [](const Run& r) {
                return r.builds[0].replay_moving.peak_rss_mib / r.peer->peak_rss_mib;
            },
            "");
    } else if (settings.peer) {
        std::printf("  (no peer: Debian's dosbox and Xvfb measure one when installed)\n");
    }
    std::printf("\nheadless (%s)\n", settings.builds[0].name.c_str());
    std::printf("  %-44s %9.0f emulated s per wall s\n", "waiting at the title, 3000 s",
                speed_of(headless_title));
    std::printf("  %-44s %9.0f emulated s per wall s\n", "the moving game whole, no outputs",
                speed_of(headless_moving));
    std::printf("\ndrift: wall time less emulated time since the stretch began, positive when\n"
                "emulated time lags; CPU: user and system time per wall second, in %% of one "
                "core;\nwakes: the voluntary context switches of all its threads\n"
                "load average %s at the end\n",
                load_average().c_str());
    return 0;
}
