// The runs of the routes a search has found, as the test for a route's own tail reads them: where a
// run from a stop meets the earlier runs of its own route while they are still drawn.
#pragma once

#include "field.h"

#include <array>
#include <cstdint>
#include <vector>

// By direction, the first pixel of each run from a stop that something stops.
using Limits = std::array<int, 4>;

class Trails {
  public:
    void clear() { pieces_.clear(); }
    // The trail of the route that goes on from trail `before` (-1 at the start) by a run in
    // direction d of `length` pixels from (x, y), its pixel j drawn at step drawn + j.
    int extend(int before, int x, int y, Dir d, int length, int drawn);
    // The limits lowered to the first pixels of the runs from (x, y), `steps` steps into the route,
    // that the route's trail still occupies, each pixel erased `lag` steps after it was drawn.
    Limits lower(int trail, int x, int y, int steps, int lag, Limits limits) const;

  private:
    // A run along a line: a column when it goes up or down, else a row.
    struct Trace {
        std::int16_t across;    // the line
        std::int16_t low, high; // the places along the line its pixels take, from low to high
        std::int8_t step;       // along the line: 1 or -1
        std::uint8_t vertical;  // 1 when it goes up or down, else 0
        int base;               // its pixel at place u was drawn at step base + u step
    };
    // A route's runs are kept in pieces of up to eight, so that the test reads them in a row. A
    // route that goes on from a piece not yet full has a copy of it with its run added.
    static constexpr int piece_length = 8;
    struct Piece {
        Trace traces[piece_length];
        int count = 0;
        int earlier = -1; // the piece of the runs before
        int end = 0;      // the step its latest run ends at
    };

    std::vector<Piece> pieces_;
};
