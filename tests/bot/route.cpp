#include "route.h"

#include <cstdint>
#include <queue>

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
};

struct Blocked {
    int at; // the first pixel of the run that is not free
    int colour;
};

// The first pixel of a run from `from` in direction d that the run of `segment` (an earlier part
// of the same route) still occupies when the head gets there; `limit` when none does before it.
int first_own_pixel(const std::vector<Node>& nodes, const Node& from, Dir d, const Node& segment,
                    int lag, int limit) {
    const Node& start = nodes[std::size_t(segment.parent)];
    const int sx = start.x, sy = start.y, n = segment.length;
    const int sdx = dx(segment.dir), sdy = dy(segment.dir);
    // Pixel j of the segment was drawn at step start.steps + j; the head reaches pixel k of the
    // run when from.steps + k - 1 steps are done.
    auto occupied = [&](int j, int k) {
        return lag == never || start.steps + j + lag > from.steps + k - 1;
    };
    const bool vertical = dx(d) == 0;
    const bool segment_vertical = sdx == 0;
    if (vertical != segment_vertical) {
        const int j = vertical ? (from.x - sx) * sdx : (from.y - sy) * sdy;
        const int k = vertical ? (sy - from.y) * dy(d) : (sx - from.x) * dx(d);
        return j >= 1 && j <= n && k >= 1 && k < limit && occupied(j, k) ? k : limit;
    }
    if (vertical ? from.x != sx : from.y != sy) return limit;
    // On one line: pixel k of the run is pixel j = a + b k of the segment.
    const int a = vertical ? (from.y - sy) * sdy : (from.x - sx) * sdx;
    const int b = vertical ? dy(d) * sdy : dx(d) * sdx;
    int low = b > 0 ? 1 - a : a - n, high = b > 0 ? n - a : a - 1;
    if (low < 1) low = 1;
    if (high > limit - 1) high = limit - 1;
    for (int k = low; k <= high; ++k)
        if (occupied(a + b * k, k)) return k;
    return limit;
}

Blocked run(const Field& field, const Rules& rules, const std::vector<Node>& nodes,
            const Node& from, Dir d) {
    const bool box_lit = rules.box.lit != ((from.depth & 1) == 1);
    Blocked blocked{0, 0};
    for (int k = 1;; ++k) {
        const int x = from.x + k * dx(d), y = from.y + k * dy(d);
        if (!Field::inside(x, y)) {
            blocked = {k, 12};
            break;
        }
        if (rules.box.covers(x, y)) {
            if (!box_lit) continue;
            blocked = {k, box_colour};
            break;
        }
        const std::size_t i = field.index(x, y);
        if (field.free_from[i] > from.steps + k - 1) {
            blocked = {k, field.colour[i]};
            break;
        }
    }
    for (const Node* segment = &from; segment->parent >= 0;
         segment = &nodes[std::size_t(segment->parent)]) {
        const int k = first_own_pixel(nodes, from, d, *segment, field.lag, blocked.at);
        if (k < blocked.at) blocked = {k, tail_colour};
    }
    return blocked;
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

// The cheapest known cost of each stop: a stamp marks the entries of the current search.
struct StopCosts {
    std::vector<int> cost;
    std::vector<std::uint32_t> stamp;
    std::uint32_t current = 0;

    void reset() {
        const std::size_t size = std::size_t(screen_width) * field_height * 4 * 2;
        if (cost.size() != size) {
            cost.assign(size, 0);
            stamp.assign(size, 0);
        }
        ++current;
    }
    int& at(const Node& node) {
        const std::size_t key = ((std::size_t(node.y) * screen_width + std::size_t(node.x)) * 4 +
                                 std::size_t(node.dir)) *
                                    2 +
                                std::size_t(node.depth & 1);
        if (stamp[key] != current) {
            stamp[key] = current;
            cost[key] = never;
        }
        return cost[key];
    }
};

} // namespace

Plan search_routes(const Field& field, const Rules& rules, int x, int y, Dir arrived) {
    static StopCosts costs;
    costs.reset();
    std::vector<Node> nodes;
    nodes.push_back({x, y, -1, 0, 0, 0, arrived, 0, 0, {}});
    using Entry = std::pair<int, int>; // cost, node
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    open.push({0, 0});
    Plan plan;
    int explore = -1, explore_distance = never;
    // Without a bonus box the turn of a route makes no difference to any stop.
    const bool parity_matters = rules.box.present;
    while (!open.empty() && plan.stops < rules.stop_budget) {
        const auto [cost, n] = open.top();
        open.pop();
        Node node = nodes[std::size_t(n)];
        if (!parity_matters) node.depth &= ~1;
        if (n > 0 && costs.at(node) < cost) continue;
        ++plan.stops;
        if (n > 0 && rules.distance_to_aim) {
            const int distance = rules.distance_to_aim(node.x, node.y);
            if (distance < explore_distance) {
                explore = n;
                explore_distance = distance;
            }
        }
        for (Dir d : all_dirs) {
            const Blocked blocked = run(field, rules, nodes, nodes[std::size_t(n)], d);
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
                Node key = next;
                if (!parity_matters) key.depth &= ~1;
                int& best = costs.at(key);
                if (next.cost < best) {
                    best = next.cost;
                    nodes.push_back(next);
                    open.push({next.cost, int(nodes.size()) - 1});
                }
                break;
            }
            }
        }
    }
    if (explore >= 0) plan.explore = route_to(nodes, explore);
    return plan;
}
