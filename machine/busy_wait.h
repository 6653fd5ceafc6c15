// The game's own waiting loops, made cheap for the host and exact for the game.
#pragma once

#include <cstdint>

// One busy wait of the game: a loop that polls the keyboard and reads the clock pass after pass,
// and does nothing else until a key comes or the clock reads a new value. Call pass() at the
// end of every pass: once a pass is found just like the one before, the passes that would follow
// it unchanged are charged at once, as though made, and the backend may sleep meanwhile. So the
// run is the same as without it. A pass may read the clock once at most; keys that wait in the
// queue matter only to a pass that polls for them.
class BusyWait {
  public:
    BusyWait();
    void pass();

  private:
    std::int64_t last_end_ns_ = -1;
    std::uint64_t services_ = 0;
    std::uint64_t clock_reads_ = 0;
    std::uint64_t reads_a_pass_ = 0;
    std::uint64_t key_polls_ = 0;
    std::uint64_t polls_a_pass_ = 0;
    float reading_ = 0;
};
