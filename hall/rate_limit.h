// The submissions each address may make in a minute: a bucket of that many for each address,
// filled again at that pace, so that one address sending runs as fast as it can is answered
// 429 while every other is served. An IPv6 address counts by its /64, which a single machine
// is given whole; the buckets of addresses quiet for a minute are dropped, so that memory stays
// bounded by the addresses of the last minute.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimit {
  public:
    explicit RateLimit(int per_minute) : per_minute_(per_minute) {}
    // True when the address may send one more now; else the seconds until it may, in `wait`.
    bool take(const std::string& address, std::int64_t now_ms, int& wait);

  private:
    struct Bucket {
        double tokens;
        std::int64_t filled_ms;
    };
    void drop_quiet(std::int64_t now_ms);

    int per_minute_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::int64_t swept_ms_ = 0;
    std::mutex mutex_;
};

// The part of the address that names one machine: an IPv4 address whole, an IPv6 one's first
// 64 bits (an IPv4 address mapped into IPv6 as the IPv4 address).
std::string machine_of(const std::string& address);
