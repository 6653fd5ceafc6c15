/*
 * Gives calibrate_speed an empty body, so calling it changes nothing.
 */
#include "game/calibration.h"

void calibrate_speed() {}
