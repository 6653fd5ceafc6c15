/*
 * Checks the speed measurement twice over: speed_factors on made-up pass times against worked
 * values, and calibrate_speed on the emulated machine, whose results are read from the shared
 * state and must be those of a fast computer.
 */
#include "flow/calibration.h"
#include "game/state.h"
#include "machine/screen.h"

#include <gtest/gtest.h>

namespace {

TEST(SpeedFactors, FromTheMeanPassTime) {
    struct Case {
        float pass;
        double time_scale;
        double slowdown_step;
    };
    // The scale follows 1 + pass / 0.7, so 0.11 gives 1.15714. The step falls in a straight line
    // from 70 and is held at 0 where that line would go negative, as at 0.51.
    const Case cases[] = {{0, 1, 70},
                          {0.0549f, 1.07843, 62.437},
                          {0.11f, 1.15714, 54.847},
                          {0.5f, 1.71429, 1.1224},
                          {0.51f, 1.72857, 0}};
    for (const Case& c : cases) {
        const float passes[6] = {c.pass, c.pass, c.pass, c.pass, c.pass, c.pass};
        const SpeedFactors factors = speed_factors(passes);
        EXPECT_NEAR(factors.time_scale, c.time_scale, 1e-5) << c.pass;
        EXPECT_NEAR(factors.slowdown_step, c.slowdown_step, 1e-3) << c.pass;
    }
    const float none[6] = {};
    EXPECT_EQ(speed_factors(none).time_scale, 1.0f);
    EXPECT_EQ(speed_factors(none).slowdown_step, 70.0f);
}

TEST(CalibrateSpeed, TheEmulatedMachineIsAFastOne) {
    set_screen_mode();
    for (int run = 0; run < 20; ++run) {
        calibrate_speed();
        EXPECT_GE(state.time_scale, 1);
        EXPECT_LT(state.time_scale, 1.1);
        EXPECT_GT(state.slowdown_step, 60);
        EXPECT_LE(state.slowdown_step, 70);
    }
    for (int x = 0; x < 640; ++x) EXPECT_EQ(get_pixel(x, 100), 0);
}

} // namespace
