// The cheapest cost a search knows of each stop: a table of open addressing small enough to stay
// in the cache, for a search meets some thousands of the two million stops the field has.
#pragma once

#include "field.h"

#include <cstdint>
#include <vector>

class StopCosts {
  public:
    // Forgets every cost.
    void clear();
    // The cost known of the stop at (x, y), come there moving d after a number of runs of that
    // parity; never until one is set.
    int& at(int x, int y, Dir d, int parity);

  private:
    struct Entry {
        std::uint32_t key;
        int cost;
    };
    static constexpr std::uint32_t empty = ~0u;

    void grow();

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> used_; // the slots taken
    int shift_ = 32 - 15;             // that leaves the bits of a slot from a key's hash
};
