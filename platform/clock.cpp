/*
 * Charges the cost of a clock read, then returns the reading.
 */
#include "platform/costs.h"
#include "platform/input.h"
#include "platform/machine.h"

float clock_seconds() {
    charge(cost::clock_read);
    return clock_reading();
}
