#pragma once
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Server {

// A token bucket per key (an address, a session): `burst` requests at once, refilled at `rate`
// per second. Buckets that have refilled completely are forgotten now and then, so the table
// does not grow with every key ever seen.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double rate, double burst) : rate_(rate), burst_(burst) {}

    // Whether one more request of the key may pass now; false when its bucket is empty.
    bool Allow(std::string_view key, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    void Prune(Clock::time_point now);

    double rate_;
    double burst_;
    std::mutex mutex_;
    // Found by the key's text without making a string of it.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string, Bucket, KeyHash, std::equal_to<>> buckets_;
    Clock::time_point lastPrune_{};
};

}  // namespace Server
