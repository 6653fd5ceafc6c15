/*
 * Finds the cost slot of a stop by hashing its key and probing onward from there. clear makes the
 * table on its first call, so it must run before the first at. used_ lists the taken slots, which
 * serves both to empty them and to tell how full the table is.
 */
#include "stop_costs.h"

namespace {

std::uint32_t hash(std::uint32_t key, int shift) {
    return (key * 0x9E3779B1u) >> shift;
}

} // namespace

void StopCosts::clear() {
    // Only taken slots are emptied, and a table that has grown keeps its size.
    for (std::uint32_t slot : used_) entries_[slot].key = empty;
    used_.clear();
    if (entries_.empty()) entries_.assign(std::size_t(1) << (32 - shift_), {empty, 0});
}

int& StopCosts::at(int x, int y, Dir d, int parity) {
    // Distinct for each stop while parity is 0 or 1: x 1, y 0, d 2, parity 1 gives (1 * 4 + 2) * 2
    // + 1 = 13.
    const std::uint32_t key =
        ((std::uint32_t(y) * screen_width + std::uint32_t(x)) * 4 + std::uint32_t(d)) * 2 +
        std::uint32_t(parity);
    for (;;) {
        const std::uint32_t mask = std::uint32_t(entries_.size()) - 1;
        for (std::uint32_t slot = hash(key, shift_);; slot = (slot + 1) & mask) {
            Entry& entry = entries_[slot];
            if (entry.key == key) return entry.cost;
            if (entry.key != empty) continue;
            // Half full at most, so that a search for a key ends soon.
            if (2 * (used_.size() + 1) > entries_.size()) break;
            // The reference returned holds only until the next call of at, which may grow the
            // table and move its entries.
            entry = {key, never};
            used_.push_back(slot);
            return entry.cost;
        }
        grow();
    }
}

// Twice the room, every entry put in afresh.
void StopCosts::grow() {
    std::vector<Entry> old(entries_.size() * 2, {empty, 0});
    old.swap(entries_);
    // One more bit of the hash for twice the slots: shift 17 serves 32768, shift 16 serves 65536.
    --shift_;
    used_.clear();
    const std::uint32_t mask = std::uint32_t(entries_.size()) - 1;
    for (const Entry& entry : old) {
        if (entry.key == empty) continue;
        std::uint32_t slot = hash(entry.key, shift_);
        while (entries_[slot].key != empty) slot = (slot + 1) & mask;
        entries_[slot] = entry;
        used_.push_back(slot);
    }
}
