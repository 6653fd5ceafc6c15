#include "bot.h"

#include "numbers.h"
#include "route.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

constexpr int window_colour = 2;
constexpr int cross_colour = 3;
constexpr int purple_colour = 5;
constexpr int brown_colour = 6;
constexpr int grey_colour = 8;
constexpr int green_colour = 10;
constexpr int orange_colour = 13;
constexpr int warp_colour = 9; // the bonus stage's 1
constexpr int infinite_tail_stage = 11;
constexpr int backwards_stage = 12;
// Moves made with no goal in reach before a level is conceded.
constexpr int fallback_limit = 12;
// Visits to one stop in one level or stage before the bot gives it up as a circle.
constexpr int circling_limit = 6;
// A heart buys two more lives once the player is down to this many.
constexpr int lives_for_a_heart = 2;
// How much further the bot goes for a bonus box than for the window.
constexpr int bonus_box_detour = 4000;

Verdict plain(int cost = 0) {
    return {Verdict::Kind::plain, 0, cost};
}
Verdict goal(int value) {
    return {Verdict::Kind::goal, value, 0};
}
Verdict escape(int value) {
    return {Verdict::Kind::escape, value, 0};
}
constexpr Verdict forbidden{Verdict::Kind::forbidden, 0, 0};

// What stopping in front of an object costs: a cross slows the snake for the rest of the level,
// an orange cut leaves tail behind as a wall, green boxes multiply.
Verdict object_stop(int ahead) {
    switch (ahead) {
    case cross_colour:
        return plain(3000);
    case orange_colour:
        return plain(300);
    case green_colour:
        return plain(150);
    default:
        return plain();
    }
}

Rules rules_for(Ground ground, const GameView& view, const Attempt& attempt) {
    Rules rules;
    const int left = view.window_left, right = view.window_right;
    const auto window_distance = [left, right](int x, int y) {
        return std::abs(x - std::clamp(x, left, right)) + y;
    };
    switch (ground) {
    case Ground::level:
        rules.box = attempt.box;
        rules.distance_to_aim = window_distance;
        // The window is struck from y = 2 below it; a lit bonus box anywhere lower leads on to
        // the bonus stage.
        rules.judge = [](int ahead, int, int y, Dir) {
            if (ahead == window_colour) return goal(y > 3 ? 2 : 1);
            if (ahead == grey_colour) return forbidden;
            if (ahead == brown_colour) return escape(2);
            if (ahead == purple_colour) return escape(1);
            return object_stop(ahead);
        };
        // Nothing is white below the top lane but a bonus box: with none seen, only the window.
        rules.goal_values = attempt.box.present ? 2 : 1;
        break;
    case Ground::challenge:
        rules.distance_to_aim = window_distance;
        rules.judge = [](int ahead, int, int y, Dir d) {
            if (ahead == window_colour && y == 2 && d == Dir::up) return goal(1);
            if (ahead == grey_colour) return forbidden;
            if (ahead == purple_colour) return escape(1);
            return object_stop(ahead);
        };
        rules.goal_values = 1;
        break;
    case Ground::bonus:
    case Ground::warp: {
        // Any number ends the stage; the 1 of the bonus stage opens the warp zone, and in the
        // warp zone the highest level is the best.
        const std::map<int, long> numbers = attempt.numbers;
        const bool warp = ground == Ground::warp;
        rules.judge = [numbers, warp](int ahead, int, int, Dir) {
            if (ahead < window_colour || ahead > 11) return plain();
            if (warp && ahead < 3) return forbidden;
            if (!warp && ahead == warp_colour) return goal(1'000'000'000);
            const auto found = numbers.find(ahead);
            return goal(found == numbers.end() ? 0 : int(std::min(found->second, 100'000'000L)));
        };
        // The colour alone decides: the goals are those of the colours.
        std::set<int> values;
        for (int colour = 0; colour < 256; ++colour) {
            const Verdict verdict = rules.judge(colour, 0, 0, Dir::up);
            if (verdict.kind == Verdict::Kind::goal) values.insert(verdict.value);
        }
        rules.goal_values = int(values.size());
        break;
    }
    }
    return rules;
}

TailRule tail_rule(Ground ground, const GameView& view) {
    if (ground == Ground::bonus || ground == Ground::warp) return TailRule::end_follows_head;
    if (ground == Ground::challenge && view.special_stage == infinite_tail_stage)
        return TailRule::never_erased;
    return TailRule::end_moves_alone;
}

// The lit bonus box: white pixels below the top lane. Once seen, its place is known for the
// level, lit or dark.
void find_bonus_box(const Frame& frame, BonusBox& box) {
    int left = screen_width, top = field_height, right = -1, bottom = -1;
    const std::uint8_t* const pixels = frame.pixels.data();
    const std::uint8_t* const end = pixels + std::size_t(screen_width) * field_height;
    for (const std::uint8_t* at = pixels + 3 * screen_width;
         (at = static_cast<const std::uint8_t*>(std::memchr(at, window_colour, end - at))); ++at) {
        const int x = int(at - pixels) % screen_width, y = int(at - pixels) / screen_width;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    if (right >= 0) {
        box = {true, true, left, top, right, bottom};
        return;
    }
    box.lit = false;
}

// The goal of the highest value, a bonus box only for a moderate detour and while the time
// allows. A goal once chosen is kept while it stays in reach, so that the bot does not swing
// between two of them; going round in circles, it takes the cheapest.
const Route* choose(const Plan& plan, Ground ground, int& aim, bool circling, double seconds_left,
                    double seconds_per_step) {
    if (plan.goals.empty()) return nullptr;
    const Route* cheapest = &plan.goals.begin()->second;
    for (const auto& [value, route] : plan.goals)
        if (route.cost < cheapest->cost) cheapest = &route;
    const Route* best = &plan.goals.rbegin()->second;
    const auto kept = plan.goals.find(aim);
    if (circling)
        best = cheapest;
    else if (kept != plan.goals.end())
        best = &kept->second;
    else if (ground == Ground::level && best->end.value == 2 &&
             best->cost > cheapest->cost + bonus_box_detour)
        best = cheapest;
    if (ground == Ground::level && best->cost * seconds_per_step > 0.6 * seconds_left)
        best = cheapest;
    aim = best->end.value;
    return best;
}

// Whether the game has ended the level or stage at this stop by itself.
bool ends_play(Ground ground, int ahead, const Stop& here) {
    switch (ground) {
    case Ground::level:
        return ahead == window_colour || ahead == grey_colour;
    case Ground::challenge:
        return ahead == grey_colour ||
               (ahead == window_colour && here.y == 2 && here.dir == int(Dir::up));
    case Ground::bonus:
    case Ground::warp:
        return ahead >= window_colour && ahead <= 11;
    }
    return false;
}

} // namespace

void Bot::at_stop(Ground ground) {
    const Stop here{view_.snake_x, view_.snake_y, dir_of(view_.step_x, view_.step_y)};
    const int ahead = frame_.at(here.x + dx(Dir(here.dir)), here.y + dy(Dir(here.dir)));
    if (ends_play(ground, ahead, here)) return link_.wait(0.1);
    if (!attempt_.open || attempt_.ground != ground || attempt_.player != view_.current_player ||
        (ground == Ground::level && attempt_.level != view_.player().level))
        begin_attempt(ground);
    if (turned_at_ && *turned_at_ == here) {
        ++tally_.refusals;
        note("the turn pressed at (" + std::to_string(here.x) + "," + std::to_string(here.y) +
             ") was not taken");
        if (tally_.refusals > 20) return fault("the game does not take the turns pressed");
    }
    if (expected_ && *expected_ != here) {
        ++attempt_.surprises;
        ++tally_.surprises;
        note("stopped at (" + std::to_string(here.x) + "," + std::to_string(here.y) +
             "), the rules said (" + std::to_string(expected_->x) + "," +
             std::to_string(expected_->y) + ")");
    }
    turned_at_.reset();
    expected_.reset();

    if (ground == Ground::level && view_.player().hearts > 0 &&
        view_.player().lives <= lives_for_a_heart && hearted_at_ != here) {
        hearted_at_ = here;
        note("a heart for two more lives");
        link_.press("H");
        link_.wait(0.05);
        return;
    }
    if (attempt_.given_up) return link_.wait(1);
    if (ground == Ground::level) find_bonus_box(frame_, attempt_.box);
    if ((ground == Ground::bonus || ground == Ground::warp) && attempt_.numbers.empty())
        attempt_.numbers = read_numbers(grid_, frame_);

    const int visits = ++attempt_.visits[here];
    if (visits > circling_limit) return give_up_here(ground);
    make_field(frame_, view_, tail_rule(ground, view_), field_);
    const Plan plan =
        search_routes(field_, rules_for(ground, view_, attempt_), here.x, here.y, Dir(here.dir));
    const bool stage = ground != Ground::level;
    const Route* route = choose(plan, ground, attempt_.aim, visits > 2,
                                view_.time_limit - view_.elapsed, seconds_per_step_[stage]);
    if (!route && plan.escape.found()) {
        note("no way to the goal: a way out through colour " + std::to_string(plan.escape.ahead));
        route = &plan.escape;
    }
    if (!route && plan.explore.found() && attempt_.fallbacks < fallback_limit) {
        ++attempt_.fallbacks;
        route = &plan.explore;
    }
    if (!route) return give_up_here(ground);
    press_turn(*route, ground);
}

void Bot::give_up_here(Ground ground) {
    attempt_.given_up = true;
    if (ground == Ground::level) {
        note("no way to the window: conceded");
        link_.press("c");
        link_.wait(0.05);
        return;
    }
    // A stage has no concession: where every way is shut the four refusals end it, otherwise
    // its time runs out.
    bool shut = true;
    for (Dir d : all_dirs)
        if (frame_.at(view_.snake_x + dx(d), view_.snake_y + dy(d)) == 0) shut = false;
    note(std::string("no way to the goal of the ") + ground_name(ground) +
         (shut ? ": trapped" : ": its time runs out"));
    if (shut) link_.press("Up Down Left Right");
    link_.wait(1);
}

void Bot::press_turn(const Route& route, Ground ground) {
    const Stop here{view_.snake_x, view_.snake_y, dir_of(view_.step_x, view_.step_y)};
    const Dir dir = route.segments.front().dir;
    const int length = route.segments.front().length;
    static const Dir mirrored[4] = {Dir::down, Dir::up, Dir::right, Dir::left};
    const bool backwards = ground == Ground::challenge && view_.special_stage == backwards_stage;
    note("at (" + std::to_string(here.x) + "," + std::to_string(here.y) + ") in front of colour " +
         std::to_string(frame_.at(here.x + dx(Dir(here.dir)), here.y + dy(Dir(here.dir)))) + ": " +
         key_name(dir) + " for " + std::to_string(length) + ", " +
         std::to_string(route.segments.size()) + " runs to colour " + std::to_string(route.ahead) +
         " worth " + std::to_string(route.end.value) + " (script line " +
         std::to_string(link_.lines_sent() + 1) + ")");
    link_.press(key_name(backwards ? mirrored[int(dir)] : dir));
    ++attempt_.turns;
    turned_at_ = here;
    // A run that ends the play or throws the snake elsewhere has no next stop to check.
    if (route.segments.size() > 1 || route.end.kind == Verdict::Kind::plain)
        expected_ = Stop{here.x + length * dx(dir), here.y + length * dy(dir), int(dir)};
    const bool stage = ground != Ground::level;
    link_.wait(std::clamp(length * seconds_per_step_[stage], 0.0005, 0.5));
}
