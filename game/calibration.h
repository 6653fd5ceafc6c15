#pragma once

// Times 639 pixel writes six times and sets time_scale and slowdown_step from the mean.
void calibrate_speed();
