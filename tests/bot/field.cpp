#include "field.h"

namespace {

constexpr int snake_colour = 14;

// m mod n into 0..n-1, for any sign of m.
int wrap(int m, int n) {
    return ((m % n) + n) % n;
}

} // namespace

int dir_of(int step_x, int step_y) {
    for (Dir d : all_dirs)
        if (dx(d) == step_x && dy(d) == step_y) return int(d);
    return -1;
}

const char* key_name(Dir d) {
    static const char* const names[4] = {"Up", "Down", "Left", "Right"};
    return names[int(d)];
}

Field make_field(const Frame& frame, const GameView& view, TailRule rule) {
    Field field;
    field.colour.assign(frame.pixels.begin(),
                        frame.pixels.begin() + std::ptrdiff_t(screen_width) * field_height);
    field.free_from.assign(field.colour.size(), never);
    for (std::size_t i = 0; i < field.colour.size(); ++i)
        if (field.colour[i] == 0) field.free_from[i] = 0;

    const int length = view.tail_length;
    if (length < 1) return field;
    const int head = view.tail_head;
    const int end = rule == TailRule::end_follows_head ? head + 1 : view.tail_end;
    field.lag = rule == TailRule::never_erased       ? never
                : rule == TailRule::end_follows_head ? length - 1
                                                     : wrap(head - end, length);
    if (rule == TailRule::never_erased) return field;

    // A slot's point is erased when the end reaches the slot before the head writes it anew;
    // otherwise it stays for good (the part an orange shape cut off).
    std::vector<bool> seen(field.colour.size(), false);
    for (int k = 1; k <= length && k < int(view.tail_x.size()); ++k) {
        const int x = view.tail_x[std::size_t(k)], y = view.tail_y[std::size_t(k)];
        if ((x == 0 && y == 0) || !Field::inside(x, y)) continue;
        const std::size_t i = field.index(x, y);
        if (field.colour[i] != snake_colour) continue;
        const int erased_at = wrap(k - end - 1, length) + 1;
        const int written_at = wrap(k - head - 1, length) + 1;
        const int free_from = erased_at < written_at ? erased_at : never;
        field.free_from[i] =
            seen[i] && field.free_from[i] > free_from ? field.free_from[i] : free_from;
        seen[i] = true;
    }
    return field;
}
