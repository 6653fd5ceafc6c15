// One level of the current player, from its opening to its result.
#pragma once

void play_level();
