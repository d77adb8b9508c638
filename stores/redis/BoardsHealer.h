#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "redis/RedisLeaderboardStore.h"

namespace Stores {

// Brings the boards' copy in Redis back without an operator: a thread of its own looks every
// `interval` whether the copy is trusted and, when Redis can be reached but the copy is not
// current (flushed, restarted empty, or a push could not reach it), rebuilds it from PostgreSQL.
// Of many processes on one Redis only the one holding the rebuild lock rebuilds; the others keep
// answering from PostgreSQL and go back to Redis by themselves once its generation matches. A
// holder that dies frees the lock after its expiry, and the next look of another process takes
// over. Redis that is down is asked once per interval, no more. Each change it meets is logged
// once: a rebuild starting, its rows and time, a failure and its reason, an unreachable Redis,
// another process rebuilding, the copy current again.
class BoardsHealer {
public:
    struct Options {
        std::chrono::milliseconds interval{5000};
        std::chrono::milliseconds lockExpiry{30000};
        std::size_t batch = 10000;
        std::chrono::milliseconds pauseAfterBatch{0};  // slows a rebuild down, for tests
    };
    using Log = std::function<void(const std::string&)>;

    BoardsHealer(std::shared_ptr<RedisLeaderboardStore> boards, Options options, Log log);
    ~BoardsHealer();
    BoardsHealer(const BoardsHealer&) = delete;
    BoardsHealer& operator=(const BoardsHealer&) = delete;

    // Ends the thread; a rebuild under way is abandoned after its current batch.
    void Stop();

    // What the healer did, for the server's metrics.
    struct Status {
        bool rebuilding = false;
        std::int64_t rebuilds = 0;        // finished, since the start
        std::int64_t failures = 0;        // rebuilds that failed
        std::int64_t lastRebuildEnd = 0;  // seconds since 1970 of the last finished one; 0: none
        std::int64_t lastRebuildRows = 0;
        double lastRebuildSeconds = 0;
    };
    Status CurrentStatus();

private:
    enum class Seen { Nothing, Current, NotCurrent, Unreachable, OtherRebuilding };

    void Run();
    void LookOnce();
    void RebuildUnderLock(RedisLock& lock);
    // Waits `time` or until stopped; false when stopped.
    bool Pause(std::chrono::milliseconds time);
    void Note(Seen seen, const std::string& line);
    std::string Every() const;

    std::shared_ptr<RedisLeaderboardStore> boards_;
    Options options_;
    Log log_;
    Seen seen_ = Seen::Nothing;
    std::string lastFailure_;  // the reason the last rebuild failed, until one succeeds
    std::mutex mutex_;         // stopping_ and status_
    Status status_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace Stores
