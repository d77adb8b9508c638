#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "postgres/PostgresBackendStore.h"
#include "redis/RedisConnection.h"
#include "redis/RedisLock.h"
#include "storage/BackendStore.h"

namespace Stores {

// A rebuild that stopped before it was done: its lock was lost, or its process is stopping.
struct RebuildAbandoned : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The leaderboards as Redis sorted sets in front of PostgreSQL, which stays the truth: one set per
// statistic and period (all time, and each ISO week, which expires a day after the week ends),
// raised only with ZADD GT, read with ZREVRANGE, ZREVRANK and ZCARD.
//
// The board order lives in the score, a double that holds integers up to 2^53 exactly:
//   score = value * 2^31 + (2^31 - 1 - sequence)
// so the higher value comes first and, at equal values, the lower sequence (the earlier change).
// That leaves values from 0 to 2^22 - 1 (4,194,303) and sequences up to 2^31 - 1. Equal scores
// (the same value and sequence) are ordered by member, which holds the player id with every
// byte turned over (255 - b) and a 0xFF after it, so that Redis's reverse order of members is
// the ascending order of player ids. A value or sequence outside that range marks its board as
// not held in Redis, and that board is read from PostgreSQL.
//
// A copy is trusted only while Redis's generation key equals PostgreSQL's boards generation: a
// flushed or new Redis has none, and a write that could not reach Redis moves PostgreSQL's on,
// for every process at once (reads compare with PostgreSQL's number as read within the last
// PostgresBackendStore::GenerationTimeToLive, so that a read is one Redis round trip; a move by
// another process is seen within that time). An untrusted board and any Redis failure are answered from
// PostgreSQL; Rebuild() makes the copy trusted again (BoardsHealer runs it when needed).
class RedisLeaderboardStore final : public Backend::LeaderboardStore {
public:
    static constexpr int ValueBits = 22;
    static constexpr int SequenceBits = 31;

    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // `clock` is the service's (weekly sets expire by it); the system clock when empty.
    RedisLeaderboardStore(RedisAddress address, std::shared_ptr<PostgresBackendStore> truth, Clock clock = {},
                          std::size_t connections = 8, std::string prefix = "racer:");

    void Submit(const Backend::BoardKey& board, std::string_view playerId, int value,
                std::int64_t sequence) override;
    std::vector<Backend::BoardRow> Range(const Backend::BoardKey& board, int offset, int limit) override;
    std::optional<std::int64_t> RankOf(const Backend::BoardKey& board, std::string_view playerId) override;
    std::int64_t Size(const Backend::BoardKey& board) override;
    // The place, the size and the rows in one round trip (a script run by Redis).
    std::optional<Backend::BoardWindow> Around(const Backend::BoardKey& board, std::string_view playerId,
                                               int count) override;
    // An operator's correction, made in PostgreSQL: the player's member set to `place` exactly
    // (lower too) or removed. When Redis cannot take it, or a rebuild is under way (it may have
    // read the row before the correction), the copy is no longer trusted.
    bool Correct(const Backend::BoardKey& board, std::string_view playerId,
                 const std::optional<Backend::BoardPlace>& place) override;
    bool Confirm(const Backend::BoardKey& board, std::string_view playerId,
                 const std::optional<Backend::BoardPlace>& place) override;

    struct RebuildReport {
        std::int64_t rows = 0;
        std::int64_t generation = 0;
        bool trusted = false;  // false when a write failed meanwhile (run it again)
    };
    struct RebuildPlan {
        std::size_t batch = 10000;         // rows read from PostgreSQL and written to Redis at a time
        std::function<void()> afterBatch;  // called after each batch; throws to abandon the rebuild
    };
    // Copies every board from PostgreSQL into fresh sets and trusts the copy, all under `lock`
    // (held by the caller): the writes that remove sets or set the generation run only while the
    // lock is still the caller's, so two rebuilds never mix. Throws RedisUnavailable or
    // StorageFailure when either cannot be reached, RebuildAbandoned when the lock was lost.
    // The order that keeps pushes made meanwhile in the copy is set out in the .cpp.
    RebuildReport Rebuild(const RedisLock& lock, const RebuildPlan& plan);
    // The same under a lock of its own (RebuildAbandoned when another process holds it).
    RebuildReport Rebuild();

    enum class CopyState { Current, NotCurrent, Unreachable };
    struct CopyCheck {
        CopyState state = CopyState::Unreachable;
        std::string reason;  // why Redis or PostgreSQL could not be asked (Unreachable)
    };
    // Whether reads are answered from Redis now, and if not, whether Redis can be reached.
    CopyCheck Check();
    bool Trusted() { return Check().state == CopyState::Current; }
    // The key of the lock that lets one process at a time rebuild the copy.
    std::string RebuildLockKey() const { return prefix_ + "rebuild-lock"; }
    const RedisAddress& address() const { return pool_.address(); }

    static std::optional<double> PackScore(int value, std::int64_t sequence);
    static int UnpackValue(double score);
    static std::string Member(std::string_view playerId);
    static std::string PlayerOf(std::string_view member);
    // When a weekly board's set expires: a day after the end of its ISO week (seconds since 1970).
    static std::int64_t WeeklyExpiry(int period);

private:
    std::string SetKey(const Backend::BoardKey& board) const;
    std::string OverflowKey(const Backend::BoardKey& board) const;
    std::vector<std::vector<std::string>> WriteCommands(const Backend::BoardKey& board,
                                                        std::string_view playerId, int value,
                                                        std::int64_t sequence) const;
    std::vector<std::string> ExpireCommand(const Backend::BoardKey& board, std::string key) const;
    std::vector<std::vector<std::string>> CopyCommands(
        const std::vector<PostgresBackendStore::StatisticRow>& rows) const;
    // Runs `command` after the checks that decide whether the board may be read from Redis; its
    // reply, or none when PostgreSQL must answer.
    std::optional<RedisReply> ReadTrusted(const Backend::BoardKey& board, std::vector<std::string> command);
    static std::vector<Backend::BoardRow> Rows(const redisReply& array);
    bool InBackoff() const;
    void NoteFailure();

    RedisPool pool_;
    std::shared_ptr<PostgresBackendStore> truth_;
    Clock clock_;
    std::string prefix_;
    std::atomic<std::int64_t> retryAfter_{0};  // steady-clock milliseconds; Redis is not tried before
};

}  // namespace Stores
