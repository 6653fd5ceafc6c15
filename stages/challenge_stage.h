#pragma once

// The challenge stages by their special_stage numbers.
inline constexpr int green_invasion = 9;
inline constexpr int dark_land = 10;
inline constexpr int infinite_tail = 11;
inline constexpr int backwards_land = 12;
inline constexpr int death_all_around = 13;
inline constexpr int end_up_anywhere = 14;
inline constexpr int multi_function_boxes = 15;
inline constexpr int tail_hackers = 16;
inline constexpr int chameleon = 17;

// The challenge stage numbered special_stage for the current player; may set lives to 0 when
// the player declines to go on.
void run_challenge_stage();
