#include "RateLimiter.h"

#include <algorithm>

namespace Server {

bool RateLimiter::Allow(std::string_view key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (buckets_.size() > 10000 && now - lastPrune_ > std::chrono::seconds{1}) Prune(now);
    auto found = buckets_.find(key);
    if (found == buckets_.end()) found = buckets_.emplace(std::string(key), Bucket{burst_, now}).first;
    Bucket& bucket = found->second;
    const double elapsed = std::chrono::duration<double>(now - bucket.last).count();
    bucket.tokens = std::min(burst_, bucket.tokens + std::max(0.0, elapsed) * rate_);
    bucket.last = now;
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

// Called with mutex_ held. Dropping a full bucket loses nothing, as a new key also starts with
// burst_ tokens.
void RateLimiter::Prune(Clock::time_point now) {
    lastPrune_ = now;
    std::erase_if(buckets_, [&](const auto& entry) {
        const double elapsed = std::chrono::duration<double>(now - entry.second.last).count();
        return entry.second.tokens + elapsed * rate_ >= burst_;
    });
}

}  // namespace Server
