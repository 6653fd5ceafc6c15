/*
 * Charges one pass for each whole number from 1 to count.
 */
#include "platform/delay.h"

#include "platform/costs.h"
#include "platform/machine.h"

void delay_loop(double count) {
    for (double pass = 1; pass <= count; pass += 1) charge(cost::delay_pass);
}
