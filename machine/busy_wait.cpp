#include "machine/busy_wait.h"

#include "machine/keyboard_feed.h"
#include "machine/machine.h"

#include <limits>

namespace md = machine_detail;

BusyWait::BusyWait()
    : services_(md::services), clock_reads_(md::clock_reads), key_polls_(md::key_polls) {}

void BusyWait::pass() {
    const std::int64_t now = emulated_ns();
    const std::uint64_t reads = md::clock_reads - clock_reads_;
    const std::uint64_t polls = md::key_polls - key_polls_;
    // Alike: no service came, the keyboard was polled as often as in the pass before and has no
    // key for the next poll, and the clock was read as often and gave the same.
    const bool alike = last_end_ns_ >= 0 && md::services == services_ && polls == polls_a_pass_ &&
                       (polls == 0 || !key_waiting()) && reads <= 1 && reads == reads_a_pass_ &&
                       (reads == 0 || md::last_clock_reading == reading_);
    if (alike) {
        std::int64_t until = std::numeric_limits<std::int64_t>::max();
        // Each pass reads the clock as long before its end as this one did.
        if (reads == 1)
            until = clock_changes_at(md::last_clock_read_ns) + (now - md::last_clock_read_ns);
        skip_idle_passes(now - last_end_ns_, until);
    }
    last_end_ns_ = emulated_ns();
    services_ = md::services;
    clock_reads_ = md::clock_reads;
    reads_a_pass_ = reads;
    key_polls_ = md::key_polls;
    polls_a_pass_ = polls;
    reading_ = md::last_clock_reading;
}
