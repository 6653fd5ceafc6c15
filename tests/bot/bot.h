// A player of the whole game: it answers the menus and prompts, and in every level and stage it
// steers the snake by a search over the field it reads back after each stop.
#pragma once

#include "field.h"
#include "observation.h"
#include "route.h"
#include "screens.h"
#include "tundo_link.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

struct BotOptions {
    std::string tundo;
    std::string out;
    int levels = 3; // levels to win, all players together
    int players = 1;
    int difficulty = 5;
    std::string seed_time = "12:00:00";
    double patience = 150; // emulated seconds without any progress before giving up
    double wall_limit = 0; // wall seconds for the whole run; 0 for none
};

struct Stop {
    int x, y, dir;
    bool operator==(const Stop&) const = default;
    auto operator<=>(const Stop&) const = default;
};

// One level or stage of one player, from its first stop to its result.
struct Attempt {
    bool open = false;
    Ground ground = Ground::level;
    int player = 1;
    int level = 1;
    int stage = 0;
    int wins = 0, losses = 0; // the player's, when it began
    double started = 0;       // emulated seconds
    int turns = 0;
    int surprises = 0; // stops where the rules gave another place than the snake reached
    int fallbacks = 0; // moves made with no goal in reach
    bool given_up = false;
    int aim = 0; // the value of the goal chosen
    std::map<Stop, int> visits;
    std::map<int, long> numbers; // of a bonus stage or warp zone, by colour
    BonusBox box;
};

struct Tally {
    int levels_won = 0, levels_lost = 0;
    int challenges_won = 0, challenges_lost = 0;
    int bonus_stages = 0, warps = 0;
    int highest_level = 0;
    int surprises = 0, refusals = 0;
};

class Bot {
  public:
    explicit Bot(const BotOptions& options);
    ~Bot();
    int run(); // the exit status: 0 unless the game failed

  private:
    // bot_loop.cpp
    bool look_at_state();
    bool look_at_text();
    bool look_at_frame();
    void answer(Screen screen);
    void on_field();
    void moved(const Stop& here);
    bool out_of_patience();
    void progress();
    // bot_stop.cpp
    void at_stop(Ground ground);
    void give_up_here(Ground ground);
    void press_turn(const Route& route, Ground ground);
    // bot_report.cpp
    void begin_attempt(Ground ground);
    void check_results();
    void end_stage_attempt();
    void end_level_attempt(bool won);
    void summary(const std::string& ending);
    void say(const std::string& line);
    void note(const std::string& line);
    void fault(const std::string& what);

    double now() const { return link_.script_seconds(); }
    std::string path(const char* name) const { return options_.out + "/" + name; }

    BotOptions options_;
    TundoLink link_;
    std::FILE* log_ = nullptr;
    GameView view_;
    TextGrid grid_;
    Frame frame_;
    Field field_; // made afresh at every stop, in the same buffers
    Screen screen_ = Screen::other;
    bool game_begun_ = false; // the title menu has taken the choice of game
    bool finished_ = false;   // the game is over or enough levels are won
    bool faulty_ = false;
    std::optional<Stop> last_seen_; // the snake's place at the last look at a field
    double last_seen_at_ = 0;
    std::optional<Stop> turned_at_;  // the stop of the last turn pressed
    std::optional<Stop> expected_;   // where that turn should stop the snake
    std::optional<Stop> hearted_at_; // the stop where a heart was last used
    double seconds_per_step_[2] = {1.0 / 2000, 1.0 / 20000}; // level play, stages
    Screen last_answered_ = Screen::other;
    double answered_at_ = -1;
    double last_progress_ = 0;
    std::chrono::steady_clock::time_point wall_start_, wall_progress_;
    Attempt attempt_;
    Tally tally_;
};
