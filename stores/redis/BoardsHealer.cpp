#include "redis/BoardsHealer.h"

#include <cstdio>

namespace Stores {

namespace {

std::string Seconds(std::chrono::steady_clock::duration time) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(time).count());
    return text;
}

}  // namespace

BoardsHealer::BoardsHealer(std::shared_ptr<RedisLeaderboardStore> boards, Options options, Log log)
    : boards_(std::move(boards)), options_(options), log_(std::move(log)) {
    // Started in the body, when the mutex, the condition variable and the other members that Run
    // uses are already constructed.
    thread_ = std::thread([this] { Run(); });
}

BoardsHealer::~BoardsHealer() {
    Stop();
}

void BoardsHealer::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The destructor calls Stop again after an explicit Stop; the second call finds nothing to
    // join.
    if (thread_.joinable()) thread_.join();
}

bool BoardsHealer::Pause(std::chrono::milliseconds time) {
    std::unique_lock lock(mutex_);
    // wait_for returns the predicate's value, so a plain timeout gives true, and a stop set before
    // the wait gives false at once.
    return !wake_.wait_for(lock, time, [this] { return stopping_; });
}

std::string BoardsHealer::Every() const {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", std::chrono::duration<double>(options_.interval).count());
    return text;
}

// A line for a state only when the state is new, so a long outage or a long rebuild elsewhere
// is one line, not one per look.
void BoardsHealer::Note(Seen seen, const std::string& line) {
    if (seen == seen_) return;
    seen_ = seen;
    if (!line.empty()) log_(line);
}

void BoardsHealer::Run() {
    do {
        // An exception that left the thread's function would end the process; here it becomes a
        // log line and the next look still comes.
        try {
            LookOnce();
        } catch (const std::exception& failure) {
            Note(Seen::Unreachable, "racer-server: the boards in Redis cannot be checked (" +
                                        WithoutPassword(failure.what()) + "); checking again every " +
                                        Every());
        }
    } while (Pause(options_.interval));
}

void BoardsHealer::LookOnce() {
    using State = RedisLeaderboardStore::CopyState;
    const RedisLeaderboardStore::CopyCheck check = boards_->Check();
    if (check.state == State::Unreachable) {
        Note(Seen::Unreachable, "racer-server: the boards in Redis cannot be checked (" +
                                    WithoutPassword(check.reason) + "); checking again every " + Every());
        return;
    }
    if (check.state == State::Current) {
        // A copy found current on the very first look is recorded without a line, since nothing
        // has changed.
        Note(Seen::Current, seen_ == Seen::Nothing ? ""
                                                   : "racer-server: the boards in Redis are current again; "
                                                     "they are read from Redis");
        return;
    }
    RedisLock lock(boards_->address(), boards_->RebuildLockKey(), options_.lockExpiry);
    if (!lock.TryAcquire()) {
        Note(Seen::OtherRebuilding,
             "racer-server: another server is rebuilding the boards in Redis; they are read from PostgreSQL "
             "until it is done");
        return;
    }
    // Another process may have finished a rebuild between the look and the lock.
    if (boards_->Check().state != State::NotCurrent) return;
    RebuildUnderLock(lock);
}

BoardsHealer::Status BoardsHealer::CurrentStatus() {
    std::lock_guard guard(mutex_);
    return status_;
}

void BoardsHealer::RebuildUnderLock(RedisLock& lock) {
    seen_ = Seen::NotCurrent;
    {
        std::lock_guard guard(mutex_);
        status_.rebuilding = true;
    }
    // A rebuild that fails again for the same reason is not told again.
    if (lastFailure_.empty())
        log_("racer-server: the boards in Redis are not current; rebuilding them from PostgreSQL");
    const auto start = std::chrono::steady_clock::now();
    RedisLeaderboardStore::RebuildPlan plan;
    plan.batch = options_.batch;
    plan.afterBatch = [&] {
        if (options_.pauseAfterBatch.count() > 0) Pause(options_.pauseAfterBatch);
        if (!lock.Held()) throw RebuildAbandoned("the rebuild lock expired before the rebuild ended");
        std::lock_guard guard(mutex_);
        if (stopping_) throw RebuildAbandoned("the server is stopping");
    };
    try {
        const RedisLeaderboardStore::RebuildReport report = boards_->Rebuild(lock, plan);
        const std::string copied = "racer-server: copied " + std::to_string(report.rows) +
                                   " board rows into Redis in " +
                                   Seconds(std::chrono::steady_clock::now() - start);
        lastFailure_.clear();
        {
            std::lock_guard guard(mutex_);
            status_.rebuilding = false;
            ++status_.rebuilds;
            status_.lastRebuildEnd = std::chrono::duration_cast<std::chrono::seconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count();
            status_.lastRebuildRows = report.rows;
            status_.lastRebuildSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        if (report.trusted) {
            seen_ = Seen::Current;
            log_(copied);
        } else {
            log_(copied + ", but a push could not reach Redis meanwhile; rebuilding again in " + Every());
        }
    } catch (const std::exception& failure) {
        {
            std::lock_guard guard(mutex_);
            status_.rebuilding = false;
            ++status_.failures;
            if (stopping_) return;
        }
        const std::string reason = WithoutPassword(failure.what());
        if (reason != lastFailure_)
            log_("racer-server: the boards could not be rebuilt (" + reason + "); trying again every " +
                 Every());
        lastFailure_ = reason;
    }
}

}  // namespace Stores
