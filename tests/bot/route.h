// The search for a way through the field: from a stop, every free direction runs straight to the
// next stop, as the snake does; the cheapest sequence of such runs to each goal is found.
#pragma once

#include "field.h"

#include <functional>
#include <map>
#include <vector>

// What stopping in front of a colour means to the one who plays.
struct Verdict {
    enum class Kind { plain, goal, escape, forbidden };
    Kind kind = Kind::plain;
    int value = 0; // of a goal or an escape: the higher the better
    int cost = 0;  // of a plain stop: what stopping there costs beyond the way to it
};

struct Rules {
    // The verdict on a stop at (x, y), come there moving d, in front of colour `ahead`.
    std::function<Verdict(int ahead, int x, int y, Dir d)> judge;
    // How far a stop is from where the snake should go, for a move when no goal is in reach.
    std::function<int(int x, int y)> distance_to_aim;
    BonusBox box;
    int turn_cost = 40;
    int stop_budget = 300'000;
};

struct Segment {
    Dir dir;
    int length;
    int end_x, end_y;
};

struct Route {
    std::vector<Segment> segments;
    int cost = 0;
    int ahead = 0; // the colour in front of the last stop
    Verdict end;
    bool found() const { return !segments.empty(); }
};

struct Plan {
    std::map<int, Route> goals; // the cheapest route to each value of goal
    Route escape;               // the best escape, the cheapest among the best
    Route explore;              // to the stop nearest the aim
    int stops = 0;              // stops looked at
};

// From the snake at (x, y), standing after a run in direction `arrived`.
Plan search_routes(const Field& field, const Rules& rules, int x, int y, Dir arrived);
