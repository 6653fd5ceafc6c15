/*
 * Starts dosbox on a private X display, lets it settle, then reads the running CPU totals of both
 * processes before and after a sleep. The differences over the elapsed time become percentages of
 * one core.
 */
#include "bench/figures/peer.h"

#include "bench/child_run.h"
#include "tests/xvfb.h"

#include <chrono>
#include <cstdio>
#include <thread>

std::optional<PeerFigures> measure_peer(int warmup_seconds, int seconds) {
    if (!on_path("dosbox")) return std::nullopt;
    const XvfbDisplay display;
    if (display.display().empty()) return std::nullopt;
    // Its configuration is written to its home, which is a scratch folder here.
    const ScratchFolder home;
    // Its first start in a new home writes its configuration and may end there: it is started
    // again.
    pid_t pid = -1;
    // Up to three starts, each given a second to show whether it lasts. An ended child sets pid
    // back to -1, which lets the loop try again.
    for (int attempt = 0; attempt < 3 && pid < 0; ++attempt) {
        pid = start_child(
            {"dosbox"},
            {"DISPLAY=" + display.display(), "SDL_AUDIODRIVER=dummy", "HOME=" + home.path.string()},
            home.path);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (pid > 0 && !child_running(pid)) pid = -1;
    }
    if (pid < 0) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::seconds(warmup_seconds));
    const double cpu_at_start = child_cpu_seconds(pid);
    const double server_at_start = child_cpu_seconds(display.pid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = child_cpu_seconds(pid) - cpu_at_start;
    const double server = child_cpu_seconds(display.pid()) - server_at_start;
    // The elapsed time is measured because a sleep may overrun.
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Read before stop_child, as an ended process reports no peak and gives 0.
    const double peak = child_peak_rss_mib(pid);
    stop_child(pid);
    if (peak <= 0) {
        std::fprintf(stderr, "tundo_figures: dosbox ended before it was measured\n");
        return std::nullopt;
    }
    // For example, 1.5 CPU seconds over 30 give 5.
    return PeerFigures{100 * cpu / wall, 100 * server / wall, peak};
}
