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

// A raise refused because an operator banned the player from the boards; nothing was written.
struct PlayerBanned : std::runtime_error {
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

// A player's value on a board and the sequence number of the change that set it.
struct BoardPlace {
    int value = 0;
    std::int64_t sequence = 0;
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

    // An operator's correction, already made in the account store: the player's row on the board
    // is now `place` (none: the player is not on it), lower values included. A store that keeps a
    // copy of the boards sets its copy so, or stops trusting it (false). Nothing to do for a store
    // whose boards are the statistics themselves.
    virtual bool Correct(const BoardKey& board, std::string_view playerId,
                         const std::optional<BoardPlace>& place) {
        (void)board, (void)playerId, (void)place;
        return true;
    }
    // Whether the copy still shows `place` for the player, some time after a correction (a push
    // under way at the moment of the correction may have landed on the copy after it); a copy
    // that does not is no longer trusted. True for a store without a copy.
    virtual bool Confirm(const BoardKey& board, std::string_view playerId,
                         const std::optional<BoardPlace>& place) {
        (void)board, (void)playerId, (void)place;
        return true;
    }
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

// A statistic row as the boards order it.
struct StatisticEntry {
    std::string name;
    int value = 0;
    int period = 0;
    std::int64_t sequence = 0;
};

// What an operator sees of a player.
struct PlayerSummary {
    std::string playerId;
    std::optional<std::string> displayName;
    bool banned = false;
    std::vector<StatisticEntry> statistics;  // by name; a banned player's are the ones kept aside
};

// An operator's entries in the store's own audit table.
struct AuditEntry {
    std::string time;  // ISO 8601, UTC
    std::string line;  // the whole line as written to the audit file
};

// The operator's side of an account store (racer-server admin): reading players, and the
// corrections that the game's requests can never make. Each change is one transaction. A banned
// player's statistics are kept aside (off every board, kept for an unban) and raises for the
// player are refused with PlayerBanned, so the ban holds for every later push.
class AdministeredStore {
public:
    virtual ~AdministeredStore() = default;

    // Players in the order of their identifiers, from the first after `afterId`, at most `limit`.
    virtual std::vector<PlayerSummary> ListPlayers(std::string_view titleId, std::string_view afterId,
                                                   int limit) = 0;
    // The player of that identifier first, then players whose folded name (the form that ignores
    // letter case) holds `foldedText` as it stands (no pattern), by name, at most `limit` in all.
    virtual std::vector<PlayerSummary> FindPlayers(std::string_view titleId, std::string_view text,
                                                   std::string_view foldedText, int limit) = 0;
    virtual std::optional<PlayerSummary> Player(std::string_view titleId, std::string_view playerId) = 0;
    // The player whose name has the folded form `nameKey`.
    virtual std::optional<std::string> PlayerNamed(std::string_view titleId, std::string_view nameKey) = 0;
    // Bans (statistics kept aside: also any that a push under way at the ban's moment wrote, when
    // the ban is given again) or unbans (statistics put back as they were) the player; `moved`:
    // the statistics moved. False when there is no such player.
    virtual bool SetBanned(std::string_view titleId, std::string_view playerId, bool banned,
                           std::vector<StatisticEntry>& moved) = 0;
    // Removes the player's statistic of that period; the row removed, if there was one.
    virtual std::optional<StatisticEntry> RemoveStatistic(std::string_view titleId, std::string_view playerId,
                                                          std::string_view name, int period) = 0;
    // Sets the player's statistic of that period to `value` (lower too) with a new sequence
    // number; the row written, none when the player has no value of that period.
    virtual std::optional<StatisticEntry> ResetStatistic(std::string_view titleId, std::string_view playerId,
                                                         std::string_view name, int period, int value) = 0;
    // The player's statistic row of that name as it stands (any period).
    virtual std::optional<StatisticEntry> Statistic(std::string_view titleId, std::string_view playerId,
                                                    std::string_view name) = 0;
    virtual void AppendAudit(const AuditEntry& entry) = 0;
    virtual std::vector<AuditEntry> AuditEntries(int limit) = 0;  // the newest last
};

}  // namespace Backend
