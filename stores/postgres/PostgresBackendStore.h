#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "postgres/PostgresPool.h"
#include "postgres/ReadCache.h"
#include "storage/BackendStore.h"

namespace Stores {

using Backend::BoardKey;
using Backend::BoardRow;

// Accounts, sessions, statistics and leaderboards in one PostgreSQL database shared by any number
// of server processes: the tables, indexes and step-by-step migrations of the SQLite store (the
// version kept in a table of its own), a pool of connections per process, prepared statements,
// every check-then-write in one transaction, display names unique ignoring case by a unique
// index on the folded name. The boards read the statistics table through its board index, so
// this store alone is a complete back end; a faster board store may stand in front of it
// (RedisLeaderboardStore), which is why it also keeps the boards' generation.
class PostgresBackendStore final : public Backend::AccountStore,
                                   public Backend::LeaderboardStore,
                                   public Backend::AdministeredStore {
public:
    static constexpr int SchemaVersion = 3;

    // Full: a change is on disk before it is answered. Normal: commits do not wait for the disk
    // (synchronous_commit off), so a crash of the database machine may lose the last fraction of
    // a second of changes, never the database's consistency.
    enum class Sync { Full, Normal };

    // The store on the database at `url` (a libpq connection URI or key=value string), its schema
    // brought up to date; none, with the reason in `error`, when it cannot serve.
    static std::unique_ptr<PostgresBackendStore> Open(const std::string& url, std::size_t connections,
                                                      Sync sync, std::string& error);
    ~PostgresBackendStore() override;

    std::optional<Backend::StoredAccount> FindOrCreateAccount(
        std::string_view titleId, std::string_view deviceId,
        const std::optional<std::string>& newPlayerId) override;
    std::optional<Backend::StoredPlayer> FindPlayer(std::string_view titleId,
                                                    std::string_view playerId) override;
    std::unordered_map<std::string, std::string> DisplayNames(
        std::string_view titleId, const std::vector<std::string>& playerIds) override;
    Backend::NameChange SetDisplayName(std::string_view titleId, std::string_view playerId,
                                       std::string_view name, std::string_view nameKey) override;
    void SaveSession(std::string_view ticketHash, const Backend::StoredSession& session) override;
    std::optional<Backend::StoredSession> FindSession(std::string_view ticketHash) override;
    void DeleteSessionsExpiredBy(std::int64_t now) override;
    std::vector<Backend::StatisticRecord> Statistics(std::string_view titleId,
                                                     std::string_view playerId) override;
    std::vector<Backend::RaisedStatistic> RaiseStatistics(std::string_view titleId, std::string_view playerId,
                                                          const std::vector<Backend::StatisticRaise>& raises,
                                                          bool recordEvent) override;
    int EventCount(std::string_view titleId, std::string_view playerId) override;

    void Submit(const BoardKey& board, std::string_view playerId, int value, std::int64_t sequence) override;
    std::vector<BoardRow> Range(const BoardKey& board, int offset, int limit) override;
    std::optional<std::int64_t> RankOf(const BoardKey& board, std::string_view playerId) override;
    std::int64_t Size(const BoardKey& board) override;
    bool ShowsRaisedStatistics() const override { return true; }

    std::vector<Backend::PlayerSummary> ListPlayers(std::string_view titleId, std::string_view afterId,
                                                    int limit) override;
    std::vector<Backend::PlayerSummary> FindPlayers(std::string_view titleId, std::string_view text,
                                                    std::string_view foldedText, int limit) override;
    std::optional<Backend::PlayerSummary> Player(std::string_view titleId,
                                                 std::string_view playerId) override;
    std::optional<std::string> PlayerNamed(std::string_view titleId, std::string_view nameKey) override;
    bool SetBanned(std::string_view titleId, std::string_view playerId, bool banned,
                   std::vector<Backend::StatisticEntry>& moved) override;
    std::optional<Backend::StatisticEntry> RemoveStatistic(std::string_view titleId,
                                                           std::string_view playerId, std::string_view name,
                                                           int period) override;
    std::optional<Backend::StatisticEntry> ResetStatistic(std::string_view titleId, std::string_view playerId,
                                                          std::string_view name, int period,
                                                          int value) override;
    std::optional<Backend::StatisticEntry> Statistic(std::string_view titleId, std::string_view playerId,
                                                     std::string_view name) override;
    void AppendAudit(const Backend::AuditEntry& entry) override;
    std::vector<Backend::AuditEntry> AuditEntries(int limit) override;

    int StoredSchemaVersion();

    // The boards' generation: a number that a board copy elsewhere must carry to be trusted.
    // Invalidating a copy (a write to it failed) moves the number on, for every process at once.
    std::int64_t BoardsGeneration();
    std::int64_t InvalidateBoards();
    // The generation as read at most GenerationTimeToLive ago (at once when this process moved
    // it on), for the check of every read: another process's invalidation is seen within that
    // time.
    std::int64_t RecentBoardsGeneration();

    // How long the reads of every request are kept: a found session (the service still checks
    // its expiry), the display names on a board (a player's own change is seen at once, another
    // process's within this time), and the boards' generation.
    static constexpr std::chrono::milliseconds SessionTimeToLive{30000};
    static constexpr std::chrono::milliseconds NameTimeToLive{30000};
    static constexpr std::chrono::milliseconds GenerationTimeToLive{1000};

    struct StatisticRow {
        BoardKey board;
        std::string playerId;
        int value = 0;
        std::int64_t sequence = 0;
    };
    // Every statistic row, in batches of at most `batch` rows, for copying the boards.
    void ForEachStatistic(std::size_t batch,
                          const std::function<void(const std::vector<StatisticRow>&)>& each);

    // Accounts written in bulk, straight into the tables (for seeding a load test): each player
    // with its device, an optional name and its all-time value.
    struct SeedPlayer {
        std::string playerId, deviceId, displayName;
        int allTime = 0;
    };
    void Seed(std::string_view titleId, std::string_view allTimeStatistic,
              const std::vector<SeedPlayer>& players);
    // Brings the planner's statistics of the tables up to date (after a bulk load; migrations
    // do it themselves).
    void Analyze();
    // The text of one of the store's prepared statements (empty for an unknown name), so that
    // its plan can be examined.
    static std::string_view StatementText(std::string_view name);

private:
    explicit PostgresBackendStore(std::unique_ptr<PostgresPool> pool);
    void Migrate();
    template <class Transaction, class Body>
    auto Run(Body body);

    std::unique_ptr<PostgresPool> pool_;
    ReadCache<Backend::StoredSession> sessions_{SessionTimeToLive, 200000};
    ReadCache<std::optional<std::string>> names_{NameTimeToLive, 200000};  // none: the player has no name
    ReadCache<std::int64_t> generation_{GenerationTimeToLive, 1};
};

// The URL with its password, if any, replaced by "***", for messages and logs.
std::string WithoutPassword(const std::string& url);

}  // namespace Stores
