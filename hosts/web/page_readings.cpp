// Readings of the machine for the page's figures (bench/figures/web_figures.py), which the page
// cannot take otherwise: the emulated clock, read beside performance.now() to see its drift.
#include "machine/machine.h"

#include <emscripten.h>

extern "C" EMSCRIPTEN_KEEPALIVE double page_emulated_ms() {
    return static_cast<double>(emulated_ns()) / 1e6;
}
