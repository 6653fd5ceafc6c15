#include "flow/calibration.h"

#include "game/single.h"
#include "game/state.h"
#include "machine/input.h"
#include "machine/screen.h"

SpeedFactors speed_factors(const float (&pass_seconds)[6]) {
    Single sum = 0;
    for (float seconds : pass_seconds) sum = sum + seconds;
    Single time_scale = sum / 6;
    time_scale = time_scale / 0.7 + 1;
    Single slowdown_step = 70 - (time_scale * 54 + (-54)) / 0.56;
    if (slowdown_step < 0) slowdown_step = 0;
    return {time_scale.value, slowdown_step.value};
}

// The pixels go on a row of the screen just cleared, in black, so nothing shows; what is timed
// is the real work of the operation the game draws with.
void calibrate_speed() {
    float pass_seconds[6];
    for (float& pass : pass_seconds) {
        Single t = clock_seconds();
        for (int x = 1; x <= 639; ++x) set_pixel(x, 100, 0);
        t = clock_seconds() - t;
        pass = t.value;
    }
    const SpeedFactors factors = speed_factors(pass_seconds);
    state.time_scale = factors.time_scale;
    state.slowdown_step = factors.slowdown_step;
}
