/*
 * Keeps accounts, sessions and statistics in one SQLite file and answers leaderboard queries from
 * the statistics table. Open configures the connection and upgrades the schema before handing out
 * the store. The public operations take the mutex, because they share one connection and its kept
 * statements; those that check before they write also open a Transaction, declared after the lock
 * so that a rollback still runs under it. SQLite errors surface as StorageFailure, which Open and
 * IntegrityCheck turn into text.
 */
#include "online/SqliteBackendStore.h"

#include <sqlite3.h>

namespace Vantorel::Common {

namespace {

// Each step brings the file from the version before it to the next one. Version 1 is the layout
// of files written before the schema carried a version (they read as 0 and already hold these
// tables); later steps only add.
constexpr const char* Migrations[] = {
    // 0 -> 1: accounts, statistics, the sequence counter.
    "CREATE TABLE IF NOT EXISTS players ("
    " title_id TEXT NOT NULL, player_id TEXT NOT NULL, device_id TEXT NOT NULL,"
    " display_name TEXT, display_name_key TEXT, events INTEGER NOT NULL DEFAULT 0,"
    " PRIMARY KEY (title_id, player_id), UNIQUE (title_id, device_id), UNIQUE (title_id, display_name_key));"
    "CREATE TABLE IF NOT EXISTS statistics ("
    " title_id TEXT NOT NULL, player_id TEXT NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL,"
    " period INTEGER NOT NULL, sequence INTEGER NOT NULL, PRIMARY KEY (title_id, player_id, name));"
    "CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);",
    // 1 -> 2: sessions that outlive the process, and the index in leaderboard order.
    "CREATE TABLE sessions (ticket_hash TEXT PRIMARY KEY, title_id TEXT NOT NULL, player_id TEXT NOT NULL,"
    " expires_at INTEGER NOT NULL);"
    "CREATE INDEX sessions_by_expiry ON sessions (expires_at);"
    "CREATE INDEX statistics_by_board ON statistics (title_id, name, period, value DESC, sequence, "
    "player_id);",
};
// Migrate uses the file's version as the index of the next step, so there must be exactly one
// entry for each version up to SchemaVersion.
static_assert(std::size(Migrations) == SqliteBackendStore::SchemaVersion);

}  // namespace

// A kept prepared statement, bound and stepped for one use and reset afterwards.
class SqliteBackendStore::Statement {
public:
    // Borrows the kept handle for this SQL, so two Statements with the same SQL must not be alive
    // at once: they would share bindings and position. The store's mutex must be held throughout.
    Statement(SqliteBackendStore& store, const char* sql) : db_(store.db_), handle_(store.Prepared(sql)) {}
    ~Statement() {
        // The reset ends the statement's read, which would otherwise stay open after its last row,
        // and makes the handle ready for its next user. Bindings survive a reset, so they are
        // cleared separately.
        sqlite3_reset(handle_);
        sqlite3_clear_bindings(handle_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the text need not outlive the call.
        // The length is passed because a string_view need not end in a zero.
        Check(
            sqlite3_bind_text(handle_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(handle_, index, value));
        return *this;
    }
    Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    // True while there is a row to read, false at the end; any other code, a lock that outlasted
    // the busy time-out included, throws.
    bool Step() {
        const int code = sqlite3_step(handle_);
        if (code == SQLITE_ROW) return true;
        if (code == SQLITE_DONE) return false;
        Fail("step");
    }
    void Run() {
        while (Step()) {
        }
    }
    std::string Text(int column) const {
        // The text is fetched before its length, since the fetch may convert the value and the
        // byte count then refers to the converted text. NULL comes back as an empty string, so
        // callers that must tell them apart ask IsNull first.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle_, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(handle_, column)))
                    : std::string();
    }
    bool IsNull(int column) const { return sqlite3_column_type(handle_, column) == SQLITE_NULL; }
    std::int64_t Int(int column) const { return sqlite3_column_int64(handle_, column); }

private:
    void Check(int code) {
        if (code != SQLITE_OK) Fail("bind");
    }
    [[noreturn]] void Fail(const char* what) {
        throw StorageFailure(std::string(what) + ": " + sqlite3_errmsg(db_));
    }

    sqlite3* db_;
    sqlite3_stmt* handle_;
};

// BEGIN IMMEDIATE takes the write lock before the first read, so a check and the write that
// depends on it see the same data even with another process on the file.
class SqliteBackendStore::Transaction {
public:
    // If BEGIN throws, the object was never constructed, so no ROLLBACK follows.
    explicit Transaction(SqliteBackendStore& store) : store_(store) { store_.Execute("BEGIN IMMEDIATE"); }
    ~Transaction() {
        // Leaving the scope without Commit, by an early return or an exception, undoes the writes.
        // The result is not examined, as a destructor should not throw.
        if (!committed_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        // The flag is set only after COMMIT succeeded; if it throws, the destructor still rolls
        // back.
        store_.Execute("COMMIT");
        committed_ = true;
    }

private:
    SqliteBackendStore& store_;
    bool committed_ = false;
};

std::unique_ptr<SqliteBackendStore> SqliteBackendStore::Open(const std::filesystem::path& file,
                                                             std::string& error, Sync sync, bool* damaged) {
    if (damaged) *damaged = false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite usually supplies a handle even when opening fails. It carries the message and has
        // to be closed; closing a null one does nothing.
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns the connection, so each later return closes it.
    std::unique_ptr<SqliteBackendStore> store(new SqliteBackendStore(db));
    // Set before the first statements, so that they too can wait up to 5000 ms for another
    // process's lock instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    try {
        store->Execute("PRAGMA journal_mode=WAL");
        // With the write-ahead log, FULL syncs at each commit, while NORMAL may lose the latest
        // commits in a power failure but keeps the file consistent.
        store->Execute(sync == Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        store->Migrate();
    } catch (const StorageFailure& failure) {
        error = failure.what();
        // Read before the return destroys the store and with it the connection.
        const int code = sqlite3_errcode(db);
        if (damaged) *damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
        return nullptr;
    }
    return store;
}

SqliteBackendStore::~SqliteBackendStore() {
    // The statements go first: sqlite3_close refuses a connection that still has unfinalized ones
    // and would leave it open.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

void SqliteBackendStore::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied before it is freed and the copy is
        // thrown.
        const std::string text = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        throw StorageFailure(text);
    }
}

// Prepares each SQL once and keeps the handle until the store is destroyed. A failed prepare
// throws before anything is stored, so the map holds only usable statements.
sqlite3_stmt* SqliteBackendStore::Prepared(const char* sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        throw StorageFailure(std::string("prepare: ") + sqlite3_errmsg(db_));
    statements_.emplace(sql, statement);
    return statement;
}

int SqliteBackendStore::FileSchemaVersion() {
    std::lock_guard lock(mutex_);
    Statement read(*this, "PRAGMA user_version");
    // A newly created file reads as 0, so it goes through all the migrations.
    return read.Step() ? static_cast<int>(read.Int(0)) : 0;
}

std::string SqliteBackendStore::IntegrityCheck() {
    std::lock_guard lock(mutex_);
    try {
        // The argument 1 stops the check at the first problem. SQLite answers "ok" when it finds
        // none; otherwise the text describes the problem, as it does when the check itself fails.
        Statement check(*this, "PRAGMA integrity_check(1)");
        return check.Step() ? check.Text(0) : std::string("no answer");
    } catch (const StorageFailure& failure) {
        return failure.what();
    }
}

// Runs the steps the file still lacks. At version 1 the loop starts with Migrations[1] and then
// records version 2; at the current version it does nothing.
void SqliteBackendStore::Migrate() {
    const int version = FileSchemaVersion();
    if (version > SchemaVersion)
        throw StorageFailure("the file has schema version " + std::to_string(version) + ", newer than " +
                             std::to_string(SchemaVersion) + " of this program; it is left untouched");
    for (int step = version; step < SchemaVersion; ++step) {
        Transaction transaction(*this);
        Execute(Migrations[step]);
        Execute(("PRAGMA user_version = " + std::to_string(step + 1)).c_str());
        transaction.Commit();
    }
}

// The first call stores and returns 1, the next 2, and so on. It takes no lock of its own: the
// caller holds the mutex and an open transaction, which keeps the increment and the read together
// and takes the number back on a rollback.
std::int64_t SqliteBackendStore::NextSequence() {
    Statement(*this,
              "INSERT INTO counters (name, value) VALUES ('sequence', 1)"
              " ON CONFLICT (name) DO UPDATE SET value = value + 1")
        .Run();
    Statement read(*this, "SELECT value FROM counters WHERE name = 'sequence'");
    return read.Step() ? read.Int(0) : 0;
}

// Looks the device up and, if it is unknown and an id was supplied, creates the account under that
// id. Without an id an unknown device gives nothing. The flag in the result tells a new account
// (true) from a found one (false).
std::optional<StoredAccount> SqliteBackendStore::FindOrCreateAccount(
    std::string_view titleId, std::string_view deviceId, const std::optional<std::string>& newPlayerId) {
    std::lock_guard lock(mutex_);
    Transaction transaction(*this);
    std::optional<StoredAccount> account;
    {
        // The inner scope resets the lookup before the insert and the commit.
        Statement find(*this, "SELECT player_id FROM players WHERE title_id = ?1 AND device_id = ?2");
        find.Bind(1, titleId).Bind(2, deviceId);
        if (find.Step()) account = StoredAccount{find.Text(0), false};
    }
    if (!account && newPlayerId) {
        Statement(*this, "INSERT INTO players (title_id, player_id, device_id) VALUES (?1, ?2, ?3)")
            .Bind(1, titleId)
            .Bind(2, *newPlayerId)
            .Bind(3, deviceId)
            .Run();
        account = StoredAccount{*newPlayerId, true};
    }
    transaction.Commit();
    return account;
}

std::optional<StoredPlayer> SqliteBackendStore::FindPlayer(std::string_view titleId,
                                                           std::string_view playerId) {
    std::lock_guard lock(mutex_);
    Statement read(*this, "SELECT display_name FROM players WHERE title_id = ?1 AND player_id = ?2");
    read.Bind(1, titleId).Bind(2, playerId);
    // No value means an unknown player; a known player without a name comes back with an empty
    // displayName.
    if (!read.Step()) return std::nullopt;
    StoredPlayer player{std::string(playerId), std::nullopt};
    if (!read.IsNull(0)) player.displayName = read.Text(0);
    return player;
}

std::unordered_map<std::string, std::string> SqliteBackendStore::DisplayNames(
    std::string_view titleId, const std::vector<std::string>& playerIds) {
    std::lock_guard lock(mutex_);
    std::unordered_map<std::string, std::string> names;
    for (const std::string& playerId : playerIds) {
        // Created anew for each id, so that the shared handle is reset between lookups. Unknown
        // and nameless players are left out of the map, and a repeated id changes nothing.
        Statement read(*this, "SELECT display_name FROM players WHERE title_id = ?1 AND player_id = ?2");
        read.Bind(1, titleId).Bind(2, playerId);
        if (read.Step() && !read.IsNull(0)) names.emplace(playerId, read.Text(0));
    }
    return names;
}

// Uniqueness within a title is judged by nameKey, while name is stored as given. The check and the
// update share one transaction, so no other writer can take the key between them.
NameChange SqliteBackendStore::SetDisplayName(std::string_view titleId, std::string_view playerId,
                                              std::string_view name, std::string_view nameKey) {
    std::lock_guard lock(mutex_);
    Transaction transaction(*this);
    {
        Statement holder(*this,
                         "SELECT player_id FROM players WHERE title_id = ?1 AND display_name_key = ?2");
        holder.Bind(1, titleId).Bind(2, nameKey);
        // A player who already holds the key may write it again, for instance with a different
        // spelling of name.
        if (holder.Step() && holder.Text(0) != playerId) return NameChange::Taken;
    }
    Statement write(*this,
                    "UPDATE players SET display_name = ?3, display_name_key = ?4"
                    " WHERE title_id = ?1 AND player_id = ?2");
    write.Bind(1, titleId).Bind(2, playerId).Bind(3, name).Bind(4, nameKey).Run();
    // Counts the rows matched by the update just run, so it must come before any other write. Zero
    // means there is no such player.
    if (sqlite3_changes(db_) == 0) return NameChange::NoPlayer;
    transaction.Commit();
    return NameChange::Set;
}

void SqliteBackendStore::SaveSession(std::string_view ticketHash, const StoredSession& session) {
    std::lock_guard lock(mutex_);
    // Saving a ticket hash again replaces its row, expiry included.
    Statement(*this,
              "INSERT OR REPLACE INTO sessions (ticket_hash, title_id, player_id, expires_at)"
              " VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, ticketHash)
        .Bind(2, session.titleId)
        .Bind(3, session.playerId)
        .Bind(4, session.expiresAt)
        .Run();
}

// Returns the row even when it has expired; comparing expiresAt with the time is left to the
// caller.
std::optional<StoredSession> SqliteBackendStore::FindSession(std::string_view ticketHash) {
    std::lock_guard lock(mutex_);
    Statement read(*this, "SELECT title_id, player_id, expires_at FROM sessions WHERE ticket_hash = ?1");
    read.Bind(1, ticketHash);
    if (!read.Step()) return std::nullopt;
    return StoredSession{read.Text(0), read.Text(1), read.Int(2)};
}

void SqliteBackendStore::DeleteSessionsExpiredBy(std::int64_t now) {
    std::lock_guard lock(mutex_);
    // The limit is inclusive: with now at 100, a session expiring at 100 is deleted and one
    // expiring at 101 stays.
    Statement(*this, "DELETE FROM sessions WHERE expires_at <= ?1").Bind(1, now).Run();
}

std::vector<StatisticRecord> SqliteBackendStore::Statistics(std::string_view titleId,
                                                            std::string_view playerId) {
    std::lock_guard lock(mutex_);
    // Rows come back with the period they were written in, past ones included, so the caller has
    // to compare it.
    Statement read(*this,
                   "SELECT name, value, period FROM statistics WHERE title_id = ?1 AND player_id = ?2"
                   " ORDER BY name");
    read.Bind(1, titleId).Bind(2, playerId);
    std::vector<StatisticRecord> statistics;
    while (read.Step())
        statistics.push_back({read.Text(0), static_cast<int>(read.Int(1)), static_cast<int>(read.Int(2))});
    return statistics;
}

// Applies the raises in one transaction, so a failure in any of them undoes them all. Each gets
// one result, in the same order; when a name occurs twice, the second raise sees what the first
// wrote.
std::vector<RaisedStatistic> SqliteBackendStore::RaiseStatistics(std::string_view titleId,
                                                                 std::string_view playerId,
                                                                 const std::vector<StatisticRaise>& raises,
                                                                 bool recordEvent) {
    std::lock_guard lock(mutex_);
    Transaction transaction(*this);
    std::vector<RaisedStatistic> results;
    for (const StatisticRaise& raise : raises) {
        std::optional<std::int64_t> stored;
        {
            Statement read(*this,
                           "SELECT value, period FROM statistics WHERE title_id = ?1 AND player_id = ?2"
                           " AND name = ?3");
            read.Bind(1, titleId).Bind(2, playerId).Bind(3, raise.name);
            // A value from another period counts as none. With 500 stored for period 3, a raise to
            // 400 in period 3 reports 500 and not raised, while 400 in period 4 replaces the row.
            if (read.Step() && read.Int(1) == raise.period) stored = read.Int(0);
        }
        RaisedStatistic result{raise.name, raise.value, false, 0};
        // An equal value is no raise either: the row keeps its earlier sequence and thus its place
        // among ties.
        if (stored && raise.value <= *stored) {
            result.value = static_cast<int>(*stored);
        } else {
            result.raised = true;
            result.sequence = NextSequence();
            Statement(*this,
                      "INSERT INTO statistics (title_id, player_id, name, value, period, sequence)"
                      " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (title_id, player_id, name) DO UPDATE"
                      " SET value = excluded.value, period = excluded.period, sequence = excluded.sequence")
                .Bind(1, titleId)
                .Bind(2, playerId)
                .Bind(3, raise.name)
                .Bind(4, raise.value)
                .Bind(5, raise.period)
                .Bind(6, result.sequence)
                .Run();
        }
        results.push_back(std::move(result));
    }
    // Adds one event for the whole call, however many statistics were raised. An unknown player
    // matches no row, and no error results.
    if (recordEvent)
        Statement(*this, "UPDATE players SET events = events + 1 WHERE title_id = ?1 AND player_id = ?2")
            .Bind(1, titleId)
            .Bind(2, playerId)
            .Run();
    transaction.Commit();
    return results;
}

int SqliteBackendStore::EventCount(std::string_view titleId, std::string_view playerId) {
    std::lock_guard lock(mutex_);
    Statement read(*this, "SELECT events FROM players WHERE title_id = ?1 AND player_id = ?2");
    read.Bind(1, titleId).Bind(2, playerId);
    // An unknown player counts as 0 events.
    return read.Step() ? static_cast<int>(read.Int(0)) : 0;
}

// The boards read the statistics table itself (through its board index), so a raise is on the
// board at once; a submission is a raise-only write of the same row.
void SqliteBackendStore::Submit(const BoardKey& board, std::string_view playerId, int value,
                                std::int64_t sequence) {
    std::lock_guard lock(mutex_);
    // The final WHERE leaves the row alone when the period is the same and the value is not
    // higher, so submitting a stored raise again has no effect. The sequence is the caller's; none
    // is drawn here.
    Statement(*this,
              "INSERT INTO statistics (title_id, player_id, name, value, period, sequence)"
              " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (title_id, player_id, name) DO UPDATE"
              " SET value = excluded.value, period = excluded.period, sequence = excluded.sequence"
              " WHERE excluded.period <> statistics.period OR excluded.value > statistics.value")
        .Bind(1, board.titleId)
        .Bind(2, playerId)
        .Bind(3, board.statistic)
        .Bind(4, value)
        .Bind(5, board.period)
        .Bind(6, sequence)
        .Run();
}

// Highest value first; among equals the lower sequence, then the lower player id. An offset past
// the end gives an empty list. RankOf counts by the same order, so the two must change together.
std::vector<BoardRow> SqliteBackendStore::Range(const BoardKey& board, int offset, int limit) {
    std::lock_guard lock(mutex_);
    Statement read(*this,
                   "SELECT player_id, value FROM statistics WHERE title_id = ?1 AND name = ?2 AND period = ?3"
                   " ORDER BY value DESC, sequence ASC, player_id ASC LIMIT ?4 OFFSET ?5");
    read.Bind(1, board.titleId).Bind(2, board.statistic).Bind(3, board.period).Bind(4, limit).Bind(5, offset);
    std::vector<BoardRow> rows;
    while (read.Step()) rows.push_back({read.Text(0), static_cast<int>(read.Int(1))});
    return rows;
}

// The zero-based rank is the number of rows that sort before the player's own. With values 90, 80
// and 80 and sequences 5, 2 and 7, the last player has one higher value and one earlier tie before
// them: rank 2, which is also their offset in Range. A player without a row in this period has no
// rank.
std::optional<std::int64_t> SqliteBackendStore::RankOf(const BoardKey& board, std::string_view playerId) {
    std::lock_guard lock(mutex_);
    std::int64_t value = 0;
    std::int64_t sequence = 0;
    {
        Statement own(*this,
                      "SELECT value, sequence FROM statistics"
                      " WHERE title_id = ?1 AND player_id = ?2 AND name = ?3 AND period = ?4");
        own.Bind(1, board.titleId).Bind(2, playerId).Bind(3, board.statistic).Bind(4, board.period);
        if (!own.Step()) return std::nullopt;
        value = own.Int(0);
        sequence = own.Int(1);
    }
    Statement before(
        *this,
        "SELECT COUNT(*) FROM statistics WHERE title_id = ?1 AND name = ?2 AND period = ?3 AND"
        " (value > ?4 OR (value = ?4 AND (sequence < ?5 OR (sequence = ?5 AND player_id < ?6))))");
    before.Bind(1, board.titleId).Bind(2, board.statistic).Bind(3, board.period).Bind(4, value);
    before.Bind(5, sequence).Bind(6, playerId);
    return before.Step() ? before.Int(0) : 0;
}

std::int64_t SqliteBackendStore::Size(const BoardKey& board) {
    std::lock_guard lock(mutex_);
    // Rows left from other periods are not counted, which matches what Range lists.
    Statement all(*this, "SELECT COUNT(*) FROM statistics WHERE title_id = ?1 AND name = ?2 AND period = ?3");
    all.Bind(1, board.titleId).Bind(2, board.statistic).Bind(3, board.period);
    return all.Step() ? all.Int(0) : 0;
}

}  // namespace Vantorel::Common
