#pragma once
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "storage/BackendStore.h"

namespace Engine {
class SqliteDatabase;
class SqliteStatement;
}  // namespace Engine

namespace Backend {

// Accounts, sessions, statistics and leaderboards in one SQLite file (or in memory for
// ":memory:"): write-ahead log with full sync, a transaction around every check-then-write,
// prepared statements kept for reuse, and an index in leaderboard order. The file carries its
// schema version; an older file is migrated step by step when opened, a newer one is refused.
// Writes from several threads take turns on the one writing connection; reads run beside them
// on a few read-only connections of their own (a file in write-ahead-log mode lets readers see
// every committed change without waiting for the writer), or on the writer for ":memory:".
//
// A player's place on a board is counted without walking the players ahead: triggers keep each
// board's size and its players per bucket of values (of 4,096 values, and of 64 within those), so
// a place is two sums over at most 1,024 and 64 buckets and a count within the player's own
// 64 values; the rows around a player are read from the player's row outwards.
class SqliteBackendStore final : public AccountStore, public LeaderboardStore, public AdministeredStore {
public:
    static constexpr int SchemaVersion = 4;
    // Read-only connections beside the writer, for a file.
    static constexpr int ReadConnections = 4;

    // How a commit reaches the disk: Full syncs every commit before it is answered; Normal
    // syncs at checkpoints only, so a power cut (never a crash of the program) may lose the
    // last commits, but the file stays sound.
    enum class Sync { Full, Normal };

    // The store, or the reason why the file cannot serve in `error`; `damaged`, when given, then
    // tells whether the file itself is damaged or no database (rather than unreachable or newer).
    static std::unique_ptr<SqliteBackendStore> Open(const std::filesystem::path& file, std::string& error,
                                                    Sync sync = Sync::Full, bool* damaged = nullptr);
    ~SqliteBackendStore() override;
    SqliteBackendStore(const SqliteBackendStore&) = delete;
    SqliteBackendStore& operator=(const SqliteBackendStore&) = delete;

    std::optional<StoredAccount> FindOrCreateAccount(std::string_view titleId, std::string_view deviceId,
                                                     const std::optional<std::string>& newPlayerId) override;
    std::optional<StoredPlayer> FindPlayer(std::string_view titleId, std::string_view playerId) override;
    std::unordered_map<std::string, std::string> DisplayNames(
        std::string_view titleId, const std::vector<std::string>& playerIds) override;
    NameChange SetDisplayName(std::string_view titleId, std::string_view playerId, std::string_view name,
                              std::string_view nameKey) override;
    void SaveSession(std::string_view ticketHash, const StoredSession& session) override;
    std::optional<StoredSession> FindSession(std::string_view ticketHash) override;
    void DeleteSessionsExpiredBy(std::int64_t now) override;
    std::vector<StatisticRecord> Statistics(std::string_view titleId, std::string_view playerId) override;
    std::vector<RaisedStatistic> RaiseStatistics(std::string_view titleId, std::string_view playerId,
                                                 const std::vector<StatisticRaise>& raises,
                                                 bool recordEvent) override;
    int EventCount(std::string_view titleId, std::string_view playerId) override;

    void Submit(const BoardKey& board, std::string_view playerId, int value, std::int64_t sequence) override;
    std::vector<BoardRow> Range(const BoardKey& board, int offset, int limit) override;
    std::optional<std::int64_t> RankOf(const BoardKey& board, std::string_view playerId) override;
    std::int64_t Size(const BoardKey& board) override;
    std::optional<BoardWindow> Around(const BoardKey& board, std::string_view playerId, int count) override;
    bool ShowsRaisedStatistics() const override { return true; }

    std::vector<PlayerSummary> ListPlayers(std::string_view titleId, std::string_view afterId,
                                           int limit) override;
    std::vector<PlayerSummary> FindPlayers(std::string_view titleId, std::string_view text,
                                           std::string_view foldedText, int limit) override;
    std::optional<PlayerSummary> Player(std::string_view titleId, std::string_view playerId) override;
    std::optional<std::string> PlayerNamed(std::string_view titleId, std::string_view nameKey) override;
    bool SetBanned(std::string_view titleId, std::string_view playerId, bool banned,
                   std::vector<StatisticEntry>& moved) override;
    std::optional<StatisticEntry> RemoveStatistic(std::string_view titleId, std::string_view playerId,
                                                  std::string_view name, int period) override;
    std::optional<StatisticEntry> ResetStatistic(std::string_view titleId, std::string_view playerId,
                                                 std::string_view name, int period, int value) override;
    std::optional<StatisticEntry> Statistic(std::string_view titleId, std::string_view playerId,
                                            std::string_view name) override;
    void AppendAudit(const AuditEntry& entry) override;
    std::vector<AuditEntry> AuditEntries(int limit) override;

    // A copy of the whole database into `target` (a new file) by SQLite's online backup, page by
    // page, safe while servers write the file; the reason when it failed.
    std::optional<std::string> BackUp(const std::filesystem::path& target);

    // The schema version the file holds.
    int FileSchemaVersion();
    // SQLite's full integrity check: "ok" for a sound file, else its first finding.
    std::string IntegrityCheck();

private:
    class Statement;
    class ReadLease;
    // A connection with its kept statements.
    struct Connection {
        std::unique_ptr<Engine::SqliteDatabase> database;
        std::unordered_map<const char*, std::unique_ptr<Engine::SqliteStatement>> statements;
        std::mutex mutex;  // readers only: the writer is guarded by the store's mutex_
        Engine::SqliteStatement& Prepared(const char* sql);
        ~Connection();
    };
    struct Place {
        std::int64_t value = 0;
        std::int64_t sequence = 0;
        std::int64_t rank = 0;
    };
    explicit SqliteBackendStore(std::unique_ptr<Engine::SqliteDatabase> database);

    void Migrate();
    std::int64_t NextSequence();
    std::int64_t Changes();
    static std::optional<Place> PlaceOf(Connection& connection, const BoardKey& board,
                                        std::string_view playerId);
    static std::int64_t SizeOf(Connection& connection, const BoardKey& board);
    // The player's summary read on the writer (the caller holds the store's lock).
    std::optional<PlayerSummary> ReadPlayer(std::string_view titleId, std::string_view playerId);

    Connection writer_;
    std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<Connection>> readers_;
    std::atomic<unsigned> nextReader_{0};
};

}  // namespace Backend
