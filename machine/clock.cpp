/*
 * Charges a clock read, then records its count, time and result, which BusyWait compares from pass
 * to pass.
 */
#include "machine/costs.h"
#include "machine/input.h"
#include "machine/machine.h"

float clock_seconds() {
    charge(cost::clock_read);
    machine_detail::clock_reads += 1;
    machine_detail::last_clock_read_ns = emulated_ns();
    machine_detail::last_clock_reading = clock_reading();
    return machine_detail::last_clock_reading;
}
