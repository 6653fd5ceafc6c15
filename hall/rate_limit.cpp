/*
 * Limits how often an address may submit, by a token bucket kept for each machine. A call to take
 * first sweeps out old buckets, then finds or makes the caller's, tops it up for the time passed
 * and spends one token if a whole one is there. One mutex covers all of it, so callers on several
 * threads see the buckets one at a time.
 */
#include "hall/rate_limit.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cmath>
#include <cstring>

namespace {

constexpr std::int64_t minute_ms = 60'000;

} // namespace

std::string machine_of(const std::string& address) {
    in6_addr ip6{};
    if (inet_pton(AF_INET6, address.c_str(), &ip6) != 1) return address;
    if (IN6_IS_ADDR_V4MAPPED(&ip6)) {
        char text[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, ip6.s6_addr + 12, text, sizeof text);
        return text;
    }
    std::memset(ip6.s6_addr + 8, 0, 8);
    char text[INET6_ADDRSTRLEN];
    inet_ntop(AF_INET6, &ip6, text, sizeof text);
    return std::string(text) + "/64";
}

bool RateLimit::take(const std::string& address, std::int64_t now_ms, int& wait) {
    std::lock_guard lock(mutex_);
    drop_quiet(now_ms);
    // A new machine starts with a full bucket; an existing one is left as it is. The sweep comes
    // first, so that it cannot erase the bucket this reference points to.
    Bucket& bucket = buckets_.try_emplace(machine_of(address), Bucket{double(per_minute_), now_ms})
                         .first->second;
    const double per_ms = double(per_minute_) / double(minute_ms);
    bucket.tokens =
        std::min(double(per_minute_), bucket.tokens + double(now_ms - bucket.filled_ms) * per_ms);
    bucket.filled_ms = now_ms;
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return true;
    }
    // With 30 a minute, per_ms is 0.0005; a bucket holding 0.25 lacks 0.75, which takes 1500 ms,
    // rounded up to 2 seconds.
    wait = std::max(1, int(std::ceil((1 - bucket.tokens) / per_ms / 1000)));
    return false;
}

// A bucket left a minute is full again, as a new one would be.
void RateLimit::drop_quiet(std::int64_t now_ms) {
    // The sweep walks the whole map, so it runs at most once in 15 seconds.
    if (now_ms - swept_ms_ < minute_ms / 4) return;
    swept_ms_ = now_ms;
    std::erase_if(buckets_,
                  [&](const auto& entry) { return now_ms - entry.second.filled_ms >= minute_ms; });
}
