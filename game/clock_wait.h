#pragma once

// Waits until the clock has passed its reading of now by more than `seconds`. The clock counts
// on past midnight, so the wait ends there too.
void wait_clock(double seconds);
