#pragma once

// The empty counting loop that paces the snake: passes 1, 2, ... while the pass is not above
// `count`, each costing its emulated time. The count is taken once, as the loop starts.
void delay_loop(double count);
