#include "machine/delay.h"

#include "machine/costs.h"
#include "machine/machine.h"

#include <cmath>

// The passes are all alike: those before the next service are charged at once, the rest made.
void delay_loop(double count) {
    if (count < 2) {
        if (count >= 1) charge(cost::delay_pass);
        return;
    }
    std::int64_t passes = static_cast<std::int64_t>(std::floor(count));
    while (passes > 1) {
        passes -= skip_idle_passes(cost::delay_pass, emulated_ns() + passes * cost::delay_pass);
        charge(cost::delay_pass);
        --passes;
    }
    if (passes == 1) charge(cost::delay_pass);
}
