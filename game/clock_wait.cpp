/*
 * Polls the clock, passing a BusyWait between readings, until time is up.
 */
#include "game/clock_wait.h"

#include "machine/busy_wait.h"
#include "machine/input.h"

void wait_clock(double seconds) {
    const double start = clock_seconds();
    BusyWait wait;
    while (clock_seconds() <= start + seconds) wait.pass();
}
