#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Backend {

// What the back-end service keeps, split in two so that account data and leaderboards may live
// in different stores (one SQL database for both, or a SQL database and a sorted-set store).
// Stores hold values only; every rule (who may do what, which values are valid, which week it
// is) belongs to the service. A store that cannot do its work throws StorageFailure.

struct StorageFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One leaderboard: a statistic of a title in one period (0 for all time, the ISO week key for a
// weekly statistic).
struct BoardKey {
    std::string titleId;
    std::string statistic;
    int period = 0;
};

struct BoardRow {
    std::string playerId;
    int value = 0;
};

// Rows of a board from the place `start` (0 for the first).
struct BoardWindow {
    std::int64_t start = 0;
    std::vector<BoardRow> rows;
};

// The order of every leaderboard, the same in every store: the higher value first; at equal
// values the one reached first (the lower sequence number); then the lower player identifier.
class LeaderboardStore {
public:
    virtual ~LeaderboardStore() = default;

    // Records that a player reached `value` with the change numbered `sequence` (numbers grow with
    // time). Raise only: a value not above the player's current one on this board changes nothing.
    virtual void Submit(const BoardKey& board, std::string_view playerId, int value,
                        std::int64_t sequence) = 0;
    // Rows from `offset` (0 for the first place), at most `limit`, in board order.
    virtual std::vector<BoardRow> Range(const BoardKey& board, int offset, int limit) = 0;
    // The player's place (0 for the first), or none when the player is not on the board.
    virtual std::optional<std::int64_t> RankOf(const BoardKey& board, std::string_view playerId) = 0;
    virtual std::int64_t Size(const BoardKey& board) = 0;
    // At most `count` rows around the player: the player in the middle, as far as the ends of
    // the board allow; none when the player is not on the board. A store may answer it at once.
    virtual std::optional<BoardWindow> Around(const BoardKey& board, std::string_view playerId, int count) {
        const std::optional<std::int64_t> rank = RankOf(board, playerId);
        if (!rank) return std::nullopt;
        const std::int64_t start = WindowStart(*rank, Size(board), count);
        return BoardWindow{start, Range(board, static_cast<int>(start), count)};
    }
    // Where `count` rows around the place `rank` start on a board of `total` rows.
    static std::int64_t WindowStart(std::int64_t rank, std::int64_t total, int count) {
        const std::int64_t wanted = rank - count / 2;
        const std::int64_t last = total - count > 0 ? total - count : 0;
        return wanted < 0 ? 0 : (wanted > last ? last : wanted);
    }
    // True when the boards are the account store's own statistics, so that a raise is on them
    // at once and the service submits nothing.
    virtual bool ShowsRaisedStatistics() const { return false; }
};

struct StoredSession {
    std::string titleId;
    std::string playerId;
    std::int64_t expiresAt = 0;  // seconds since 1970 (UTC)
};

struct StoredAccount {
    std::string playerId;
    bool created = false;
};

struct StoredPlayer {
    std::string playerId;
    std::optional<std::string> displayName;
};

struct StatisticRecord {
    std::string name;
    int value = 0;
    int period = 0;
};

// A statistic to raise: to `value` when it is higher than the stored value of the same period,
// or when the stored value belongs to another period (a past week).
struct StatisticRaise {
    std::string name;
    int period = 0;
    int value = 0;
};

struct RaisedStatistic {
    std::string name;
    int value = 0;              // the value the statistic holds afterwards
    bool raised = false;        // whether this call wrote it
    std::int64_t sequence = 0;  // the change's sequence number, when raised
};

enum class NameChange { Set, Taken, NoPlayer };

// Accounts, sessions, display names and statistics. Operations that check and then write run as
// one transaction, so two concurrent callers cannot both pass the check.
class AccountStore {
public:
    virtual ~AccountStore() = default;

    // The account linked to the device; when there is none and `newPlayerId` is given, a new
    // account with that identifier (created = true). None when there is none and none is made.
    virtual std::optional<StoredAccount> FindOrCreateAccount(
        std::string_view titleId, std::string_view deviceId,
        const std::optional<std::string>& newPlayerId) = 0;
    virtual std::optional<StoredPlayer> FindPlayer(std::string_view titleId, std::string_view playerId) = 0;
    // The display names of those of the players that have one.
    virtual std::unordered_map<std::string, std::string> DisplayNames(
        std::string_view titleId, const std::vector<std::string>& playerIds) = 0;
    // Sets the player's name unless another player of the title holds the same `nameKey` (the
    // name's form that ignores letter case).
    virtual NameChange SetDisplayName(std::string_view titleId, std::string_view playerId,
                                      std::string_view name, std::string_view nameKey) = 0;

    // Sessions by the hash of their ticket (the ticket itself is never stored).
    virtual void SaveSession(std::string_view ticketHash, const StoredSession& session) = 0;
    virtual std::optional<StoredSession> FindSession(std::string_view ticketHash) = 0;
    virtual void DeleteSessionsExpiredBy(std::int64_t now) = 0;

    virtual std::vector<StatisticRecord> Statistics(std::string_view titleId, std::string_view playerId) = 0;
    // Raises the statistics and, with `recordEvent`, counts an event for the player, all in one
    // transaction; each raise draws the store's next sequence number.
    virtual std::vector<RaisedStatistic> RaiseStatistics(std::string_view titleId, std::string_view playerId,
                                                         const std::vector<StatisticRaise>& raises,
                                                         bool recordEvent) = 0;
    virtual int EventCount(std::string_view titleId, std::string_view playerId) = 0;
};

}  // namespace Backend
