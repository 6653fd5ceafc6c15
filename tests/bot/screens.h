// Which screen of the game the text grid shows.
#pragma once

#include "observation.h"

enum class Screen {
    title,             // the game option menu
    game_type,         // new game or saved game, for one player
    difficulty,        // the difficulty wanted
    difficulty_ok,     // "Is this OK?"
    any_key,           // "Press any key": the two-player status, after a level
    save_question,     // after a challenge stage
    continue_question, // after a challenge stage
    quit_question,     // after Q at a "Press any key"
    name_entry,        // a place on the top-ten board
    play_again,        // the last game over
    game_over,         // a game over, or the board after it, waiting for a key
    heart_menu,        // after H at a stop
    field,             // a field with its panel below, in play
    field_ended,       // a field whose level or stage has just been won or lost
    other,             // cards, banners, blank screens: they pass by themselves
};

Screen classify(const TextGrid& grid);
const char* screen_name(Screen screen);

// What is being played on a field.
enum class Ground { level, challenge, bonus, warp };

// Told by the panel and, between a challenge and a bonus stage, by the open window.
Ground ground_of(const TextGrid& grid, const Frame& frame, const GameView& view);
const char* ground_name(Ground ground);
