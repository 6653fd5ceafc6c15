#include "machine/costs.h"
#include "machine/frame_buffer.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "numbers/rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

using namespace screen_detail;

namespace {

// The outline is made of eight mirrored copies of one eighth of the circle: for each column x
// from the top of the circle until the 45-degree point, the row y = round(sqrt(r^2 - x^2)), a
// half rounding inward (so a radius of n + 1/2 grows no lone pixel at its top). Neighbouring
// columns then differ by at most one row and the eighths meet corner to corner, so the outline
// is closed for 4-connected filling and round on screen.
class Octants {
  public:
    explicit Octants(double radius) : radius_(radius) {}

    // The row of the outline in column x.
    std::int64_t row(std::int64_t x) const {
        const double x2 = double(x) * double(x);
        std::int64_t y =
            std::int64_t(std::floor(std::sqrt(std::max(0.0, radius_ * radius_ - x2)) + 0.5));
        // The square root can be off by one in the last place; the rows are settled exactly.
        while (y > 0 && !within(x2, y)) --y;
        while (within(x2, y + 1)) ++y;
        return y;
    }

    // The last column of the first eighth: the largest x with x <= row(x).
    std::int64_t last_column() const {
        std::int64_t x = std::int64_t(radius_ / std::sqrt(2.0));
        while (x > 0 && x > row(x)) --x;
        while (x + 1 <= row(x + 1)) ++x;
        return x;
    }

  private:
    // Whether the row y (1 and up) lies inside the circle in a column of x^2.
    bool within(double x2, std::int64_t y) const {
        const double half_below = double(y) - 0.5;
        return x2 + half_below * half_below < radius_ * radius_;
    }

    double radius_;
};

} // namespace

void draw_circle(double x, double y, double radius, int colour) {
    std::int64_t drawn = 0;
    // Beyond a radius of 2^31 every screen pixel lies well inside the circle, as centres are
    // within 2^30.
    if (radius >= 0 && radius <= 2147483648.0) {
        const std::int64_t cx = round_half_even(x);
        const std::int64_t cy = round_half_even(y);
        const std::uint8_t c = colour_number(colour);
        const Octants octants(radius);
        const std::int64_t end = octants.last_column();
        // Column dx of an eighth reaches the view only where cx +- dx or cy +- dx lies in it, so
        // only those four stretches of columns are walked.
        std::array<std::pair<std::int64_t, std::int64_t>, 4> stretches = {{
            {view.x1 - cx, view.x2 - cx},
            {cx - view.x2, cx - view.x1},
            {view.y1 - cy, view.y2 - cy},
            {cy - view.y2, cy - view.y1},
        }};
        std::sort(stretches.begin(), stretches.end());
        std::int64_t next = 0;
        for (const auto& [from, to] : stretches) {
            for (std::int64_t dx = std::max(from, next); dx <= std::min(to, end); ++dx) {
                const std::int64_t dy = octants.row(dx);
                drawn += plot(cx + dx, cy - dy, c) + plot(cx - dx, cy - dy, c) +
                         plot(cx + dx, cy + dy, c) + plot(cx - dx, cy + dy, c) +
                         plot(cx + dy, cy - dx, c) + plot(cx - dy, cy - dx, c) +
                         plot(cx + dy, cy + dx, c) + plot(cx - dy, cy + dx, c);
            }
            next = std::max(next, std::min(to, end) + 1);
        }
    }
    charge(cost::shape_setup + cost::circle_per_pixel * drawn);
}
