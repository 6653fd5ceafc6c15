#pragma once

// Times 639 pixel writes six times and sets time_scale and slowdown_step from the mean.
void calibrate_speed();

struct SpeedFactors {
    float time_scale;
    float slowdown_step;
};

// The two factors from six measured pass times, each step stored as a single.
SpeedFactors speed_factors(const float (&pass_seconds)[6]);
