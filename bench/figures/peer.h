// A general PC emulator as the peer the window's figures are set beside: Debian's dosbox, sitting
// at its own DOS prompt (never with any game in it) in a display of its own.
#pragma once

#include <optional>

struct PeerFigures {
    double cpu_percent;        // of one core
    double server_cpu_percent; // its X server's
    double peak_rss_mib;
};

// Its CPU and its X server's over `seconds` after `warmup_seconds`, and its peak memory; its
// sound goes to SDL's dummy driver, as the game's does. Nothing when dosbox or Xvfb is not
// installed.
std::optional<PeerFigures> measure_peer(int warmup_seconds, int seconds);
