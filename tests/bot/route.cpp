#include "route.h"

#include "stop_costs.h"
#include "trail.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int box_colour = 2;
constexpr int tail_colour = 14;

struct Node {
    int x, y;
    int parent; // -1 for the stop the search starts from
    int steps;  // pixels run from the start: the tail's clock
    int cost;
    int depth;
    Dir dir; // of the run that came here
    int length;
    int ahead;
    Verdict verdict;
    int trail = -1; // of its route, in the search's trails
};

struct Blocked {
    int at; // the first pixel of the run that is not free
    int colour;
};

// The first k of a run from (x, y) in direction d that lies outside the field.
int border_at(int x, int y, Dir d) {
    if (!Field::inside(x + dx(d), y + dy(d))) return 1;
    switch (d) {
    case Dir::up:
        return y + 1;
    case Dir::down:
        return field_height - y;
    case Dir::left:
        return x + 1;
    case Dir::right:
        return screen_width - x;
    }
    return 1;
}

// The first k in [low, high] at which line[p + s k] is not 0; high + 1 when none is. Eight bytes
// are read at a time, up to seven past either end of the line.
int first_coloured(const std::uint8_t* line, int p, int s, int low, int high) {
    for (int k = low; k <= high; k += 8) {
        const std::uint64_t word = load_le(line + (s > 0 ? p + k : p - k - 7));
        if (word == 0) continue;
        // The byte nearest to p: the first going on, the last going back.
        const int zeros = s > 0 ? std::countr_zero(word) : std::countl_zero(word);
        return std::min(high + 1, k + zeros / 8);
    }
    return high + 1;
}

// The first pixel in [low, high] of a run from `from` in direction d that is not free when the head
// gets there; high + 1 when all are.
int first_taken(const Field& field, const Node& from, Dir d, int low, int high) {
    if (low > high) return high + 1;
    const bool vertical = dx(d) == 0;
    const std::uint8_t* line = vertical ? field.column(from.x) : field.row(from.y);
    const int p = vertical ? from.y : from.x, s = vertical ? dy(d) : dx(d);
    for (int k = low;; ++k) {
        k = first_coloured(line, p, s, k, high);
        if (k > high) return k;
        if (!field.free_after(field.index(from.x + k * dx(d), from.y + k * dy(d)), line[p + s * k],
                              from.steps + k - 1))
            return k;
    }
}

// The k of a run from (x, y) in direction d that lie in the box, from first to last, both below
// `border`; none when first > last.
void box_span(const BonusBox& box, int x, int y, Dir d, int border, int& first, int& last) {
    const bool vertical = dx(d) == 0;
    const int across = vertical ? x : y;
    if (!box.present || across < (vertical ? box.left : box.top) ||
        across > (vertical ? box.right : box.bottom)) {
        first = 1;
        last = 0;
        return;
    }
    const int p = vertical ? y : x, s = vertical ? dy(d) : dx(d);
    const int low = vertical ? box.top : box.left, high = vertical ? box.bottom : box.right;
    first = std::max(1, s > 0 ? low - p : p - high);
    last = std::min(border - 1, s > 0 ? high - p : p - low);
}

// The run from `from` in direction d up to what stops it: the border, a pixel not yet free, the
// lit box, or at `own` the route's own tail (own is the border when that comes first). At one
// pixel the field's colour counts before the tail's.
Blocked run(const Field& field, const Rules& rules, const Node& from, Dir d, int border, int own) {
    auto taken = [&](int k) {
        return Blocked{k, field.colour[field.index(from.x + k * dx(d), from.y + k * dy(d))]};
    };
    const int last = std::min(own, border - 1);
    int low = 1;
    int box_first, box_last;
    box_span(rules.box, from.x, from.y, d, border, box_first, box_last);
    if (box_first <= box_last && box_first <= last) {
        const int k = first_taken(field, from, d, 1, box_first - 1);
        if (k < box_first) return taken(k);
        const bool box_lit = rules.box.lit != ((from.depth & 1) == 1);
        if (box_lit) return {box_first, box_colour};
        low = box_last + 1;
    }
    const int k = first_taken(field, from, d, low, last);
    if (k <= last) return taken(k);
    return own < border ? Blocked{own, tail_colour} : Blocked{border, 12};
}

Route route_to(const std::vector<Node>& nodes, int n) {
    Route route;
    route.cost = nodes[std::size_t(n)].cost;
    route.ahead = nodes[std::size_t(n)].ahead;
    route.end = nodes[std::size_t(n)].verdict;
    for (int at = n; nodes[std::size_t(at)].parent >= 0; at = nodes[std::size_t(at)].parent) {
        const Node& node = nodes[std::size_t(at)];
        route.segments.insert(route.segments.begin(), {node.dir, node.length, node.x, node.y});
    }
    return route;
}

// Whether no route still to be found can change the goals: there is one to every value of goal
// the judge gives, and none can be undercut from a stop that costs `next`, the least of those
// left, by a run of one pixel or more.
bool settled(const Plan& plan, const Rules& rules, int next) {
    if (rules.goal_values == 0 || int(plan.goals.size()) < rules.goal_values) return false;
    for (const auto& [value, route] : plan.goals)
        if (route.cost > next + 1 + rules.turn_cost) return false;
    return true;
}

using Entry = std::pair<int, int>; // cost, node: no two alike, so that any heap pops them in turn

// What a search keeps from one to the next, so that its room is not made again at every stop.
struct Scratch {
    StopCosts costs;
    Trails trails;
    std::vector<Node> nodes;
    std::vector<Entry> open;
};

} // namespace

Plan search_routes(const Field& field, const Rules& rules, int x, int y, Dir arrived) {
    static Scratch scratch;
    scratch.costs.clear();
    scratch.trails.clear();
    scratch.nodes.clear();
    scratch.open.clear();
    std::vector<Node>& nodes = scratch.nodes;
    std::vector<Entry>& open = scratch.open;
    nodes.push_back({x, y, -1, 0, 0, 0, arrived, 0, 0, {}});
    open.push_back({0, 0});
    Plan plan;
    int explore = -1, explore_distance = never;
    // Without a bonus box the turn of a route makes no difference to any stop.
    const bool parity_matters = rules.box.present;
    while (!open.empty() && plan.stops < rules.stop_budget &&
           !settled(plan, rules, open.front().first)) {
        std::pop_heap(open.begin(), open.end(), std::greater<>());
        const auto [cost, n] = open.back();
        open.pop_back();
        Node node = nodes[std::size_t(n)];
        if (!parity_matters) node.depth &= ~1;
        if (n > 0 && scratch.costs.at(node.x, node.y, node.dir, node.depth & 1) < cost) continue;
        ++plan.stops;
        if (n > 0 && rules.distance_to_aim) {
            const int distance = rules.distance_to_aim(node.x, node.y);
            if (distance < explore_distance) {
                explore = n;
                explore_distance = distance;
            }
        }
        Limits border;
        for (Dir d : all_dirs) border[std::size_t(d)] = border_at(node.x, node.y, d);
        const Limits own =
            scratch.trails.lower(node.trail, node.x, node.y, node.steps, field.lag, border);
        for (Dir d : all_dirs) {
            const Blocked blocked = run(field, rules, nodes[std::size_t(n)], d,
                                        border[std::size_t(d)], own[std::size_t(d)]);
            const int length = blocked.at - 1;
            if (length < 1) continue;
            Node next{node.x + length * dx(d),
                      node.y + length * dy(d),
                      n,
                      nodes[std::size_t(n)].steps + length,
                      cost + length + rules.turn_cost,
                      nodes[std::size_t(n)].depth + 1,
                      d,
                      length,
                      blocked.colour,
                      {}};
            next.verdict = rules.judge(blocked.colour, next.x, next.y, d);
            next.cost += next.verdict.cost;
            switch (next.verdict.kind) {
            case Verdict::Kind::forbidden:
                break;
            case Verdict::Kind::goal: {
                auto found = plan.goals.find(next.verdict.value);
                if (found == plan.goals.end() || found->second.cost > next.cost) {
                    nodes.push_back(next);
                    plan.goals[next.verdict.value] = route_to(nodes, int(nodes.size()) - 1);
                }
                break;
            }
            case Verdict::Kind::escape:
                if (!plan.escape.found() || next.verdict.value > plan.escape.end.value ||
                    (next.verdict.value == plan.escape.end.value && next.cost < plan.escape.cost)) {
                    nodes.push_back(next);
                    plan.escape = route_to(nodes, int(nodes.size()) - 1);
                }
                break;
            case Verdict::Kind::plain: {
                int& best =
                    scratch.costs.at(next.x, next.y, d, parity_matters ? next.depth & 1 : 0);
                if (next.cost < best) {
                    best = next.cost;
                    next.trail =
                        scratch.trails.extend(node.trail, node.x, node.y, d, length, node.steps);
                    nodes.push_back(next);
                    open.push_back({next.cost, int(nodes.size()) - 1});
                    std::push_heap(open.begin(), open.end(), std::greater<>());
                }
                break;
            }
            }
        }
    }
    if (explore >= 0) plan.explore = route_to(nodes, explore);
    return plan;
}
