// The emulated cost of every machine operation, in nanoseconds.
//
// They are chosen so that the game keeps the pace of the machines it was made for: in level play
// one pass of the loop (a delay pass, a clock read, a pixel read and two pixel writes) costs about
// half a millisecond, so the snake runs some 2,000 pixels a second; one light-blue cross (70 delay
// passes) more than halves that; and the speed calibration, which times 639 pixel writes, finds a
// fast machine (a time scale just above 1). Reading the clock is the dear part, as the time of day
// came through a slow system call; pixel writes stay cheap.
#pragma once

#include <cstdint>

namespace cost {
inline constexpr std::int64_t set_pixel = 20'000;
inline constexpr std::int64_t get_pixel = 40'000;
inline constexpr std::int64_t delay_pass = 10'000;
inline constexpr std::int64_t clock_read = 400'000;

inline constexpr std::int64_t key_poll = 50'000;
inline constexpr std::int64_t key_wait_pass = 50'000;
inline constexpr std::int64_t random_draw = 5'000;
inline constexpr std::int64_t random_seed = 10'000;

inline constexpr std::int64_t sound_entry = 20'000; // reading a note and queueing it
inline constexpr std::int64_t sound_wait_pass = 50'000;

inline constexpr std::int64_t character = 50'000;
inline constexpr std::int64_t text_setting = 2'000;
inline constexpr std::int64_t view_setting = 2'000;
inline constexpr std::int64_t palette_entry = 5'000;
inline constexpr std::int64_t screen_mode = 20'000'000;

// Area operations: a fixed start-up plus a cost per pixel touched.
inline constexpr std::int64_t shape_setup = 10'000;
inline constexpr std::int64_t fill_per_pixel = 20;
inline constexpr std::int64_t line_per_pixel = 500;
inline constexpr std::int64_t circle_per_pixel = 2'000;
inline constexpr std::int64_t flood_per_pixel = 1'000;
inline constexpr std::int64_t block_per_pixel = 200;
inline constexpr std::int64_t turtle_command = 10'000;
} // namespace cost
