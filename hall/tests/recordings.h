// Recordings made by the real game for the hall's tests: headless runs recorded with --record,
// and games of the bot.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The recording of a headless run of the script, in a fresh folder with no data files.
std::string record_script(const std::string& script);

// A new game at difficulty 5, started at 10:00:00 and `seconds` more: the snake turns twice on
// its first level and the game is left at a stop, with no points. Each start makes another
// game, so that each number gives a run of its own.
std::string quick_game(int seconds);
// The recordings of quick games from 0 to count - 1, made a few at a time.
std::vector<std::string> quick_games(int count);

// A game of the bot's, `levels` won at difficulty `difficulty` from the time of day given, as a
// script of its presses.
std::string bot_presses(int levels, int difficulty = 5, const std::string& seed_time = "12:00:00");
// A bot's game of two levels left at a stop and `name` entered on the top ten: 725 points.
std::string named_game(const std::string& name);

// A recording made of its lines.
std::string recording_of(const std::vector<std::string>& lines);

// A recording made once and kept in the build folder for the tests that follow, as long as
// the game and the bot that made it are the same: the bot's long games take seconds to play.
std::string kept_recording(const std::string& name, const std::function<std::string()>& make);
