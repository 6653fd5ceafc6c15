#include "trail.h"

#include <algorithm>
#include <cstdlib>

int Trails::extend(int before, int x, int y, Dir d, int length, int drawn) {
    const bool vertical = dx(d) == 0;
    const int step = vertical ? dy(d) : dx(d);
    const int start = vertical ? y : x; // the stop it leaves, not one of its pixels
    const int first = start + step, last = start + length * step;
    const Trace trace{std::int16_t(vertical ? x : y),
                      std::int16_t(std::min(first, last)),
                      std::int16_t(std::max(first, last)),
                      std::int8_t(step),
                      std::uint8_t(vertical),
                      drawn - start * step};
    Piece piece;
    if (before >= 0 && pieces_[std::size_t(before)].count < piece_length)
        piece = pieces_[std::size_t(before)];
    else
        piece.earlier = before;
    piece.traces[piece.count++] = trace;
    piece.end = drawn + length;
    pieces_.push_back(piece);
    return int(pieces_.size()) - 1;
}

// The head reaches pixel k of a run when its step is k - 1 past that of the stop, and a pixel drawn
// at step t is still there then when t - k > `erased`.
Limits Trails::lower(int trail, int x, int y, int steps, int lag, Limits limits) const {
    const std::int64_t erased =
        lag == never ? INT64_MIN : std::int64_t(steps) - 1 - std::int64_t(lag);
    const int place[2] = {x, y};
    for (int at = trail; at >= 0; at = pieces_[std::size_t(at)].earlier) {
        const Piece& piece = pieces_[std::size_t(at)];
        // The end has erased even the latest pixel of the piece, and so every one before it.
        if (piece.end - 1 <= erased) break;
        for (int i = 0; i < piece.count; ++i) {
            const Trace& trace = piece.traces[i];
            // Along the trace's line and across it.
            const int u = place[trace.vertical], v = place[1 - trace.vertical];
            const int across = trace.across - v;
            if (across != 0) {
                // Only the run straight across meets it, at one pixel. Whether it does, and which
                // run, are as likely as not: no branches.
                const int k = std::abs(across);
                const bool met = (unsigned(u - trace.low) <= unsigned(trace.high - trace.low)) &
                                 (trace.base + u * trace.step - k > erased);
                // Left or right of a vertical trace, up or down of a horizontal one, as Dir
                // counts them; k where it meets, never where not.
                int& crossing = limits[std::size_t(2 * trace.vertical + (across > 0))];
                crossing = std::min(crossing, k | (never & (int(met) - 1)));
                continue;
            }
            // On its line: pixel k of a run is pixel a + b k of the trace, counted from the stop
            // it left. Along the trace (b = 1) a pixel is as old at every k, against it (b = -1)
            // older at every further k, so that the first k of the overlap is the only one to
            // look at.
            const int s = trace.step, n = trace.high - trace.low + 1;
            const int start = s > 0 ? trace.low - 1 : trace.high + 1;
            const int a = (u - start) * s, drawn = trace.base + start * s;
            auto first = [&](int b) {
                const int low = std::max(1, b > 0 ? 1 - a : a - n);
                const int high = b > 0 ? n - a : a - 1;
                return low <= high && drawn + a + b * low - low > erased ? low : never;
            };
            // Up and down, or left and right, as Dir counts them.
            int* along = limits.data() + 2 * (1 - trace.vertical);
            along[0] = std::min(along[0], first(-s));
            along[1] = std::min(along[1], first(s));
        }
    }
    return limits;
}
