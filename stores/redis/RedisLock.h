#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "redis/RedisConnection.h"

namespace Stores {

// A lock that many processes share through one Redis key: taken with SET NX PX (so a holder that
// dies frees it after its expiry), kept alive by a thread of the holder that renews the expiry
// every third of it, and given back only by the holder (the key must still hold its token, which
// is fresh at every taking). A renewal that finds the key gone or someone else's, or that cannot
// reach Redis until the expiry has passed, ends the holding: `Held()` turns false, and the work
// done under it should stop. Writes that must not land after the lock was lost go through
// `GuardedCommand`, which Redis runs only while the key holds the token.
class RedisLock {
public:
    RedisLock(RedisAddress address, std::string key, std::chrono::milliseconds expiry);
    ~RedisLock();
    RedisLock(const RedisLock&) = delete;
    RedisLock& operator=(const RedisLock&) = delete;

    // Whether the lock is ours now (false when another holds it). Throws RedisUnavailable.
    bool TryAcquire();
    // Gives it back if it is still ours; never throws (an unreachable Redis lets it expire).
    void Release();
    bool Held() const { return held_.load(); }

    // An EVAL that runs the Lua `body` only while this lock's key holds its token, all in one
    // step on Redis's side; the body sees `keys` as KEYS[2], KEYS[3], ... and `values` as
    // ARGV[2], ARGV[3], ... Its reply is 1 when the body ran, 0 when the lock was not ours.
    std::vector<std::string> GuardedCommand(const std::string& body, const std::vector<std::string>& keys,
                                            const std::vector<std::string>& values) const;

    const std::string& key() const { return key_; }
    std::chrono::milliseconds expiry() const { return expiry_; }

private:
    void KeepRenewing();
    bool Renew();

    std::string key_;
    std::chrono::milliseconds expiry_;
    RedisConnection connection_;  // the renewer's; taking and giving back use it too, under mutex_
    std::string token_;
    std::atomic<bool> held_{false};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopRenewing_ = false;
    std::thread renewer_;
};

}  // namespace Stores
