#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "storage/BackendStore.h"

namespace Engine {
class SqliteDatabase;
class SqliteStatement;
}  // namespace Engine

namespace Framework {

// Accounts, sessions, statistics and leaderboards in one SQLite file (or in memory for
// ":memory:"): write-ahead log with full sync, a transaction around every check-then-write,
// prepared statements kept for reuse, and an index in leaderboard order. The file carries its
// schema version; an older file is migrated step by step when opened, a newer one is refused.
// Calls from several threads take turns on the one connection.
class SqliteBackendStore final : public AccountStore, public LeaderboardStore {
public:
    static constexpr int SchemaVersion = 2;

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
    bool ShowsRaisedStatistics() const override { return true; }

    // The schema version the file holds.
    int FileSchemaVersion();
    // SQLite's full integrity check: "ok" for a sound file, else its first finding.
    std::string IntegrityCheck();

private:
    class Statement;
    explicit SqliteBackendStore(std::unique_ptr<Engine::SqliteDatabase> database);

    void Migrate();
    Engine::SqliteStatement& Prepared(const char* sql);
    std::int64_t NextSequence();
    std::int64_t Changes();

    std::unique_ptr<Engine::SqliteDatabase> database_;
    std::recursive_mutex mutex_;
    std::unordered_map<const char*, std::unique_ptr<Engine::SqliteStatement>> statements_;
};

}  // namespace Framework
