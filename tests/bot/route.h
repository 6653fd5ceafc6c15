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
    int cost = 0;  // what stopping there costs beyond the way to it; never below 0
};

struct Rules {
    // The verdict on a stop at (x, y), come there moving d, in front of colour `ahead`.
    std::function<Verdict(int ahead, int x, int y, Dir d)> judge;
    // How far a stop is from where the snake should go, for a move when no goal is in reach.
    std::function<int(int x, int y)> distance_to_aim;
    BonusBox box;
    int turn_cost = 40;
    int stop_budget = 300'000;
    // How many values of goal the judge can give, 0 when that is not known. Once a route to each
    // is found and no cheaper one can come, the search ends: the rest cannot change the goals.
    int goal_values = 0;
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

// The escape and the way to explore are for when no goal is in reach: a search that has found
// its goals may end before it has looked for them everywhere.
struct Plan {
    std::map<int, Route> goals; // the cheapest route to each value of goal
    Route escape;               // the best escape, the cheapest among the best
    Route explore;              // to the stop nearest the aim
    int stops = 0;              // stops looked at
};

// From the snake at (x, y), standing after a run in direction `arrived`.
Plan search_routes(const Field& field, const Rules& rules, int x, int y, Dir arrived);
