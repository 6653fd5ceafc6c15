"""A way up into the window for a level's snake, from the field seen at a stop: the arrows to
press at each stop in turn. From a stop every free direction runs straight on until the pixel
ahead is not free, as the snake does. The route keeps clear of every pixel the snake has drawn
on it, so that where its tail has been erased by then makes no difference to where it stops."""

import bisect
import heapq

WIDTH = 640
# The window lies on the top border, in row 1.
WINDOW_ROW = 1
# The direction each arrow runs in.
ARROWS = {"Up": (0, -1), "Down": (0, 1), "Left": (-1, 0), "Right": (1, 0)}


def lines_taken(free, height):
    """For each row and each column, the sorted places of its pixels that are not free."""
    rows = [[x for x in range(WIDTH) if not free[y * WIDTH + x]] for y in range(height)]
    columns = [[] for _ in range(WIDTH)]
    for y, row in enumerate(rows):
        for x in row:
            columns[x].append(y)
    return rows, columns


def run_length(rows, columns, x, y, step):
    """Pixels run from (x, y) in the direction `step` before the one ahead is not free, and
    that pixel."""
    dx, dy = step
    line, at = (rows[y], x) if dy == 0 else (columns[x], y)
    forward = dx + dy > 0
    i = bisect.bisect_right(line, at) if forward else bisect.bisect_left(line, at) - 1
    if not 0 <= i < len(line):
        return 0, None
    blocked = line[i]
    ahead = (blocked, y) if dy == 0 else (x, blocked)
    return abs(blocked - at) - 1, ahead


def crosses(segments, x0, y0, x1, y1):
    """Whether the run over the pixels from (x0, y0) to (x1, y1) meets one the snake drew."""
    low_x, high_x, low_y, high_y = min(x0, x1), max(x0, x1), min(y0, y1), max(y0, y1)
    return any(low_x <= max(a, c) and min(a, c) <= high_x and low_y <= max(b, d)
               and min(b, d) <= high_y for a, b, c, d in segments)


def route_up(free, window, height, stop, trail):
    """The arrows that lead the snake standing at `stop` up into the window by a short run, and
    the stop after each; None when there is none. `free` and `window` tell for each
    pixel of the first `height` rows (row by row, 640 a row) whether it is free and whether it is
    the window's; `trail` is the segment (x0, y0, x1, y1) the snake has drawn so far."""
    rows, columns = lines_taken(free, height)
    # Each entry: pixels run, its stops, the arrows to them, the segments drawn.
    queue = [(0, [stop], [], [trail])]
    seen = {stop}
    while queue:
        cost, stops, arrows, segments = heapq.heappop(queue)
        x, y = stops[-1]
        for arrow, (dx, dy) in ARROWS.items():
            length, ahead = run_length(rows, columns, x, y, (dx, dy))
            if length < 1:
                continue
            end = (x + dx * length, y + dy * length)
            if crosses(segments, x + dx, y + dy, end[0], end[1]):
                continue
            if dy == -1 and ahead[1] == WINDOW_ROW and window[ahead[1] * WIDTH + ahead[0]]:
                return arrows + [arrow], stops[1:] + [end]
            if end in seen:
                continue
            seen.add(end)
            heapq.heappush(queue, (cost + length, stops + [end], arrows + [arrow],
                                   segments + [(x + dx, y + dy, end[0], end[1])]))
    return None
