#include "field.h"

#include <algorithm>

namespace {

// m mod n into 0..n-1, for any sign of m.
int wrap(int m, int n) {
    return ((m % n) + n) % n;
}

void swap_bits(std::uint64_t& low, std::uint64_t& high, int shift, std::uint64_t mask) {
    const std::uint64_t t = ((low >> shift) ^ high) & mask;
    low ^= t << shift;
    high ^= t;
}

// The field's pixels row by row into column by column, by blocks of eight by eight: in each, the
// quarters across the diagonal change places, then the quarters of each quarter, then single
// pixels. The loops are unrolled so that a block stays in registers.
void transpose(const std::uint8_t* rows, std::uint8_t* columns) {
    int y0 = 0;
    for (; y0 + 8 <= field_height; y0 += 8)
        for (int x0 = 0; x0 < screen_width; x0 += 8) {
            std::uint64_t a[8];
#pragma GCC unroll 8
            for (int i = 0; i < 8; ++i)
                a[i] = load_le(rows + std::size_t(y0 + i) * screen_width + std::size_t(x0));
#pragma GCC unroll 4
            for (int i = 0; i < 4; ++i) swap_bits(a[i], a[i + 4], 32, 0x00000000FFFFFFFFu);
#pragma GCC unroll 2
            for (int i = 0; i < 2; ++i) {
                swap_bits(a[i], a[i + 2], 16, 0x0000FFFF0000FFFFu);
                swap_bits(a[i + 4], a[i + 6], 16, 0x0000FFFF0000FFFFu);
            }
#pragma GCC unroll 4
            for (int i = 0; i < 8; i += 2) swap_bits(a[i], a[i + 1], 8, 0x00FF00FF00FF00FFu);
#pragma GCC unroll 8
            for (int i = 0; i < 8; ++i)
                store_le(columns + std::size_t(x0 + i) * field_height + std::size_t(y0), a[i]);
        }
    for (; y0 < field_height; ++y0)
        for (int x = 0; x < screen_width; ++x)
            columns[std::size_t(x) * field_height + std::size_t(y0)] =
                rows[std::size_t(y0) * screen_width + std::size_t(x)];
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

void make_field(const Frame& frame, const GameView& view, TailRule rule, Field& field) {
    const std::size_t size = std::size_t(screen_width) * field_height + 2 * Field::margin;
    field.colour.resize(size);
    field.columns.resize(size);
    std::copy_n(frame.pixels.begin(), size - 2 * Field::margin,
                field.colour.begin() + Field::margin);
    transpose(field.colour.data() + Field::margin, field.columns.data() + Field::margin);
    field.tail_free_from.resize(size);
    for (std::uint32_t i : field.tail_pixels) field.tail_free_from[i] = 0;
    field.tail_pixels.clear();
    field.lag = never;

    const int length = view.tail_length;
    if (length < 1) return;
    const int head = view.tail_head;
    const int end = rule == TailRule::end_follows_head ? head + 1 : view.tail_end;
    field.lag = rule == TailRule::never_erased       ? never
                : rule == TailRule::end_follows_head ? length - 1
                                                     : wrap(head - end, length);
    if (rule == TailRule::never_erased) return;

    // A slot's point is erased when the end reaches the slot before the head writes it anew;
    // otherwise it stays for good (the part an orange shape cut off). A point in several slots is
    // free once the last of them is erased.
    for (int k = 1; k <= length && k < int(view.tail_x.size()); ++k) {
        const int x = view.tail_x[std::size_t(k)], y = view.tail_y[std::size_t(k)];
        if ((x == 0 && y == 0) || !Field::inside(x, y)) continue;
        const std::size_t i = field.index(x, y);
        if (field.colour[i] != snake_colour) continue;
        const int erased_at = wrap(k - end - 1, length) + 1;
        const int written_at = wrap(k - head - 1, length) + 1;
        const int free_from = erased_at < written_at ? erased_at : never;
        int& known = field.tail_free_from[i];
        if (known == 0) field.tail_pixels.push_back(std::uint32_t(i));
        if (known < free_from) known = free_from;
    }
}
