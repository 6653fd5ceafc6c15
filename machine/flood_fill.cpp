#include "machine/costs.h"
#include "machine/frame_buffer.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "numbers/rounding.h"

#include <vector>

using namespace screen_detail;

namespace {

// Fills spans of a row at a time. The pending seeds are kept on the heap, so even a fill of
// the whole screen needs no deep recursion.
class SpanFill {
  public:
    explicit SpanFill(std::uint8_t colour) : colour_(colour) {}

    std::int64_t run(Point start) {
        seeds_.push_back(start);
        while (!seeds_.empty()) {
            const Point seed = seeds_.back();
            seeds_.pop_back();
            if (pixel(seed.x, seed.y) == colour_) continue;
            int left = seed.x;
            while (left > view.x1 && open(left - 1, seed.y)) --left;
            int right = seed.x;
            while (right < view.x2 && open(right + 1, seed.y)) ++right;
            filled_ += fill_area({left, seed.y, right, seed.y}, colour_);
            if (seed.y > view.y1) add_seeds(left, right, seed.y - 1);
            if (seed.y < view.y2) add_seeds(left, right, seed.y + 1);
        }
        return filled_;
    }

  private:
    bool open(int x, int y) const { return pixel(x, y) != colour_; }

    // One seed for each stretch of open pixels of row y between left and right.
    void add_seeds(int left, int right, int y) {
        for (int x = left; x <= right; ++x)
            if (open(x, y) && (x == left || !open(x - 1, y))) seeds_.push_back({x, y});
    }

    std::uint8_t colour_;
    std::vector<Point> seeds_;
    std::int64_t filled_ = 0;
};

} // namespace

void flood_fill(double x, double y, int colour) {
    const Point start{round_half_even(x), round_half_even(y)};
    std::int64_t filled = 0;
    if (view.holds(start.x, start.y)) filled = SpanFill(colour_number(colour)).run(start);
    charge(cost::shape_setup + cost::flood_per_pixel * filled);
}
