#include "game/clock_wait.h"

#include "platform/busy_wait.h"
#include "platform/input.h"

void wait_clock(double seconds) {
    const double start = clock_seconds();
    BusyWait wait;
    while (clock_seconds() <= start + seconds) wait.pass();
}
