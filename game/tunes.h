// Every tune and tone of the game.
#pragma once

#include <string_view>

// The tunes are written in the macro notation of BASIC's PLAY: o picks the octave, l the note
// length, ml joins the notes and mb plays in the background. A setting holds for the notes after
// it until it is changed.
inline constexpr std::string_view lost_tune =
    "o3l64mlmbfgabbbbbfgaa+a+a+a+a+efgaaaaadefg+g+g+g+g+defggggg";
inline constexpr std::string_view heart_fanfare_tune = "o3l64mlmbggggggo4cccc";
inline constexpr std::string_view cross_tune = "o3l64mlmbagagagagagagagag";
inline constexpr std::string_view purple_tune =
    "o2l64mlmbcdefgabo4cdefgabfbgbabfbabfbagbabfbgbfbfbfbabgfbg";
inline constexpr std::string_view brown_tune = "o4l32mlmbggggcccce-e-e-e-e-e-";
inline constexpr std::string_view grey_tune = "o4l64mlmbbagfedco3bgeco2afco1aeo0gfedc";
inline constexpr std::string_view blue_tune = "o3l64mlmbabcdefgo4abcdefg";
inline constexpr std::string_view green_tune = "o1l64mlmbaaaaa";
inline constexpr std::string_view orange_tune = "o3l64mlmbcccdefcccdefcccdefefefefefefef";
inline constexpr std::string_view won_tune = "o3l64mlmbcccccco3gggg";
inline constexpr std::string_view bonus_box_tune = "o4l64mlmbcdefgabcdefgabcedfgab";
// Sets no articulation: it plays in whatever the tune before it left.
inline constexpr std::string_view one_life_warning_tune = "mbl30o6co5co4co3co4co5co6c";

// play_tone hands both members to tone() in this order, so a constant such as {1500, 2} is
// frequency 1500 for 2 ticks.
struct Tone {
    int frequency;
    double ticks;
};

inline constexpr Tone refused_turn_tone = {1500, 2};
inline constexpr Tone time_out_tone = {200, 2};
