/*
 * Keeps accounts, sessions, statistics, bans and the operators' audit in one SQLite file, behind
 * one writing connection and a set of read-only ones. Open sets up the writer, brings the schema
 * up to date and only then adds the readers. Player look-ups and board reads lease a reader, while
 * changes and operators' reads hold the store's lock and use the writer. Triggers made by the
 * migrations keep board sizes and bucket counts in step with the statistics table, and the place
 * and size queries depend on them.
 */
#include "storage/SqliteBackendStore.h"

#include <sqlite3.h>

#include "sqlite/SqliteDatabase.h"
#include "sqlite/SqliteError.h"
#include "sqlite/SqliteStatement.h"

namespace Backend {

namespace {

// A statistic row (`row`: new or old in a trigger) counted into or out of its board's size and
// value buckets.
#define COUNT_IN(row)                                                                           \
    " INSERT INTO board_sizes VALUES (" row ".title_id, " row ".name, " row                     \
    ".period, 1)"                                                                               \
    " ON CONFLICT DO UPDATE SET players = players + 1;"                                         \
    " INSERT INTO board_counts VALUES (" row ".title_id, " row ".name, " row ".period, 1, " row \
    ".value >> 12, 1)"                                                                          \
    " ON CONFLICT DO UPDATE SET players = players + 1;"                                         \
    " INSERT INTO board_counts VALUES (" row ".title_id, " row ".name, " row ".period, 0, " row \
    ".value >> 6, 1)"                                                                           \
    " ON CONFLICT DO UPDATE SET players = players + 1;"
// The exact mirror of COUNT_IN: both must derive the buckets with the same shifts, or counts drift
// from the rows. A value of 5000 is counted in level 1 bucket 1 (5000 >> 12) and in level 0 bucket
// 78 (5000 >> 6). A bucket that empties stays as a row with 0 players, which adds nothing to a
// sum.
#define COUNT_OUT(row)                                                                                 \
    " UPDATE board_sizes SET players = players - 1 WHERE title_id = " row ".title_id AND name = " row  \
    ".name"                                                                                            \
    " AND period = " row                                                                               \
    ".period;"                                                                                         \
    " UPDATE board_counts SET players = players - 1 WHERE title_id = " row ".title_id AND name = " row \
    ".name"                                                                                            \
    " AND period = " row ".period AND ((level = 1 AND bucket = " row                                   \
    ".value >> 12)"                                                                                    \
    " OR (level = 0 AND bucket = " row ".value >> 6));"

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
    // 2 -> 3: each board's size and its players per bucket of values (level 1: 4,096 values,
    // level 0: 64), kept by triggers on every change of a statistic, so that a place on a board
    // is found without counting every player ahead.
    "CREATE TABLE board_sizes (title_id TEXT NOT NULL, name TEXT NOT NULL, period INTEGER NOT NULL,"
    " players INTEGER NOT NULL, PRIMARY KEY (title_id, name, period)) WITHOUT ROWID;"
    "CREATE TABLE board_counts (title_id TEXT NOT NULL, name TEXT NOT NULL, period INTEGER NOT NULL,"
    " level INTEGER NOT NULL, bucket INTEGER NOT NULL, players INTEGER NOT NULL,"
    " PRIMARY KEY (title_id, name, period, level, bucket)) WITHOUT ROWID;"
    "INSERT INTO board_sizes SELECT title_id, name, period, COUNT(*) FROM statistics"
    " GROUP BY title_id, name, period;"
    "INSERT INTO board_counts SELECT title_id, name, period, 1, value >> 12, COUNT(*) FROM statistics"
    " GROUP BY title_id, name, period, value >> 12;"
    "INSERT INTO board_counts SELECT title_id, name, period, 0, value >> 6, COUNT(*) FROM statistics"
    " GROUP BY title_id, name, period, value >> 6;"
    "CREATE TRIGGER statistics_counted_on_insert AFTER INSERT ON statistics BEGIN"
    COUNT_IN("new")
    " END;"
    "CREATE TRIGGER statistics_counted_on_delete AFTER DELETE ON statistics BEGIN"
    COUNT_OUT("old")
    " END;"
    "CREATE TRIGGER statistics_counted_on_update AFTER UPDATE OF title_id, name, period, value ON statistics BEGIN"
    COUNT_OUT("old") COUNT_IN("new")
    " END;",
    // 3 -> 4: operators' bans (a banned player's statistics kept aside, off the boards) and the
    // audit of their commands.
    "ALTER TABLE players ADD COLUMN banned INTEGER NOT NULL DEFAULT 0;"
    "CREATE TABLE banned_statistics ("
    " title_id TEXT NOT NULL, player_id TEXT NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL,"
    " period INTEGER NOT NULL, sequence INTEGER NOT NULL, PRIMARY KEY (title_id, player_id, name));"
    "CREATE TABLE admin_audit (id INTEGER PRIMARY KEY, time TEXT NOT NULL, line TEXT NOT NULL);",
};
// Migrate indexes the array by version number, so a new step and a higher SchemaVersion have to
// come together.
static_assert(std::size(Migrations) == SqliteBackendStore::SchemaVersion);

}  // namespace

// A kept prepared statement, bound and stepped for one use and made ready for the next one
// afterwards.
class SqliteBackendStore::Statement {
public:
    // On the writer (the caller holds the store's lock) or on a leased reader.
    Statement(SqliteBackendStore& store, const char* sql) : statement_(store.writer_.Prepared(sql)) {}
    // The lease must outlive the statement, because its lock guards the connection. Declaring the
    // lease first is enough, as locals are destroyed in reverse order.
    Statement(Connection& connection, const char* sql) : statement_(connection.Prepared(sql)) {}
    // A SELECT that was stepped but not run to its end keeps a read transaction open on its
    // connection, so it is reset as soon as the scope ends. That is why many look-ups below sit in
    // a block of their own before the next write or commit.
    ~Statement() { statement_.Reset(); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Returns the statement itself so that binds can be chained; the index is the number after the
    // question mark in the SQL, counted from 1.
    Statement& Bind(int index, std::string_view text) {
        statement_.Bind(index, text);
        return *this;
    }
    Statement& Bind(int index, std::int64_t value) {
        statement_.Bind(index, value);
        return *this;
    }
    Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    bool Step() { return statement_.Step(); }
    void Run() { statement_.Run(); }
    std::string Text(int column) const { return statement_.Text(column); }
    bool IsNull(int column) const { return statement_.IsNull(column); }
    std::int64_t Int(int column) const { return statement_.Int(column); }

private:
    // Refers to a statement owned by the connection. Two live objects with the same SQL on one
    // connection would share one cursor and its bound values, so such uses must not overlap.
    Engine::SqliteStatement& statement_;
};

// A read-only connection for the call's length: a free reader when there is one (else the next in
// turn, waited for), or the writer under the store's lock when the store has no readers.
class SqliteBackendStore::ReadLease {
public:
    // Takes its lock in the constructor and keeps it as a member, so the connection stays reserved
    // until the lease is destroyed. Exactly one of the two locks is held afterwards.
    explicit ReadLease(SqliteBackendStore& store) {
        if (store.readers_.empty()) {
            writerLock_ = std::unique_lock(store.mutex_);
            connection_ = &store.writer_;
            return;
        }
        const std::size_t count = store.readers_.size();
        // The starting reader moves on with each lease, which spreads the calls. With four readers
        // and the counter at 6, the search starts at reader 2 and goes on to 3, 0 and 1.
        const std::size_t first = store.nextReader_++ % count;
        for (std::size_t i = 0; i < count; ++i) {
            Connection& reader = *store.readers_[(first + i) % count];
            // Trying the lock without waiting lets the loop pass over a busy reader and take a
            // later one that is free.
            std::unique_lock lock(reader.mutex, std::try_to_lock);
            if (lock.owns_lock()) {
                readerLock_ = std::move(lock);
                connection_ = &reader;
                return;
            }
        }
        // All readers were busy, so the call waits for the one its turn fell on; the turns keep
        // waiting calls from queueing at the same reader.
        connection_ = store.readers_[first].get();
        readerLock_ = std::unique_lock(connection_->mutex);
    }
    Connection& connection() const { return *connection_; }

private:
    std::unique_lock<std::recursive_mutex> writerLock_;
    std::unique_lock<std::mutex> readerLock_;
    Connection* connection_ = nullptr;
};

// Compiles the SQL at its first use on this connection and hands out the same statement
// afterwards. The caller must hold the connection's lock, since neither the map nor a statement is
// guarded here.
Engine::SqliteStatement& SqliteBackendStore::Connection::Prepared(const char* sql) {
    auto it = statements.find(sql);
    if (it != statements.end()) return *it->second;
    // The map holds the statement through a pointer, so the returned reference stays valid when
    // later entries are added.
    return *statements.emplace(sql, std::make_unique<Engine::SqliteStatement>(*database, sql, true))
                .first->second;
}

SqliteBackendStore::Connection::~Connection() {
    statements.clear();  // finalised before the connection closes
}

SqliteBackendStore::SqliteBackendStore(std::unique_ptr<Engine::SqliteDatabase> database) {
    writer_.database = std::move(database);
}

// Returns null with the reason in `error` when the file cannot be used. `damaged` is optional and
// is set only when SQLite's failure, met after the connection was made, counts as damage; a caller
// may move the file away on that answer, so other failures must leave it false.
std::unique_ptr<SqliteBackendStore> SqliteBackendStore::Open(const std::filesystem::path& file,
                                                             std::string& error, Sync sync, bool* damaged) {
    if (damaged) *damaged = false;
    std::unique_ptr<SqliteBackendStore> store;
    // A path that is a link is opened where it points, as it always was for the server.
    std::error_code ignored;
    // When the link cannot be resolved, canonical gives an empty path; the places that use
    // `target` then fall back to the path as it was given.
    const std::filesystem::path target =
        std::filesystem::is_symlink(file, ignored) ? std::filesystem::canonical(file, ignored) : file;
    try {
        store.reset(new SqliteBackendStore(std::make_unique<Engine::SqliteDatabase>(
            target.empty() ? file : target, Engine::SqliteDatabase::Access::ReadWriteCreate)));
    } catch (const Engine::SqliteError& failure) {
        // `damaged` stays false here: a file that could not be opened at all, for want of rights
        // for example, tells nothing about its content.
        error = failure.what();
        return nullptr;
    }
    try {
        // Several server processes may share the file: a writer waits its turn for a while.
        store->writer_.database->Execute("PRAGMA busy_timeout = 5000");
        // With a write-ahead log, readers go on seeing the last committed state while a writer
        // works, which is what makes separate reading connections worthwhile.
        store->writer_.database->Execute("PRAGMA journal_mode=WAL");
        // In this journal mode FULL syncs the log at each commit, so a committed change survives a
        // power cut. NORMAL syncs less often: the last commits may be lost then, but the file
        // stays consistent.
        store->writer_.database->Execute(sync == Sync::Full ? "PRAGMA synchronous=FULL"
                                                            : "PRAGMA synchronous=NORMAL");
        // Runs before the readers are opened, so that they meet a file that already has the tables
        // and indexes their queries name.
        store->Migrate();
        // Readers beside the writer, for a file (an in-memory database is the connection's own).
        // Without them (the file's folder refuses, say), every read takes the writer.
        const std::filesystem::path& opened = target.empty() ? file : target;
        // A second connection to an in-memory database would open a separate, empty one, so no
        // readers are made for it.
        if (opened != ":memory:" && !opened.empty()) {
            try {
                for (int i = 0; i < ReadConnections; ++i) {
                    auto reader = std::make_unique<Connection>();
                    reader->database = std::make_unique<Engine::SqliteDatabase>(
                        opened, Engine::SqliteDatabase::Access::ReadBeside);
                    reader->database->Execute("PRAGMA busy_timeout = 5000");
                    store->readers_.push_back(std::move(reader));
                }
            } catch (const Engine::SqliteError&) {
                // A failure part of the way drops the readers already opened too. The empty list
                // is what ReadLease tests to fall back to the writer, so the store still opens,
                // with its reads taking turns with the writes.
                store->readers_.clear();
            }
        }
    } catch (const Engine::SqliteError& failure) {
        error = failure.what();
        if (damaged) *damaged = failure.IsDamage();
        return nullptr;
    } catch (const StorageFailure& failure) {
        // Comes from Migrate when a newer program wrote the file. `damaged` stays false, so
        // OpenSqliteBackend does not move a good file aside.
        error = failure.what();
        return nullptr;
    }
    return store;
}

SqliteBackendStore::~SqliteBackendStore() = default;

// The try covers the whole function body, a form used throughout this class. By the time the
// handler runs, the locals are destroyed, so locks, statements and transactions are gone before
// StorageFailure leaves; callers need not know SQLite's own error type.
int SqliteBackendStore::FileSchemaVersion() try {
    std::lock_guard lock(mutex_);
    Statement read(*this, "PRAGMA user_version");
    return read.Step() ? static_cast<int>(read.Int(0)) : 0;
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

// Answers "ok" for a sound file and otherwise a description of the problem. A failing check is
// returned as text too and not thrown, so the caller has only to compare with "ok".
std::string SqliteBackendStore::IntegrityCheck() {
    std::lock_guard lock(mutex_);
    try {
        // The argument 1 stops the check at the first problem, which is enough for a verdict.
        Statement check(*this, "PRAGMA integrity_check(1)");
        return check.Step() ? check.Text(0) : std::string("no answer");
    } catch (const Engine::SqliteError& failure) {
        return failure.what();
    }
}

// Brings the file up to SchemaVersion one step at a time. A file at version 2 runs Migrations[2]
// and Migrations[3] and is marked 3, then 4; a file already at the current version skips the loop.
void SqliteBackendStore::Migrate() {
    // Read on the connection itself, so that a file that is no database fails as SQLite reports it.
    Engine::SqliteStatement read(*writer_.database, "PRAGMA user_version");
    const int version = read.Step() ? static_cast<int>(read.Int(0)) : 0;
    // Ends the read before the steps begin their own transactions on the same connection.
    read.Reset();
    // Tables of a later layout could be misread or wrongly written by this program, so the file is
    // refused before anything in it is changed.
    if (version > SchemaVersion)
        throw StorageFailure("the file has schema version " + std::to_string(version) + ", newer than " +
                             std::to_string(SchemaVersion) + " of this program; it is left untouched");
    for (int step = version; step < SchemaVersion; ++step) {
        // The step and its new version number are committed together. After a crash in between,
        // the file still carries the old number and the whole step runs again on an unchanged
        // layout.
        Engine::SqliteTransaction transaction(*writer_.database);
        writer_.database->Execute(Migrations[step]);
        writer_.database->Execute(("PRAGMA user_version = " + std::to_string(step + 1)).c_str());
        transaction.Commit();
    }
}

// Rows touched by the latest INSERT, UPDATE or DELETE on the writer, not counting what triggers
// changed. Call it directly after the write in question and under the same lock, or it reports on
// another statement.
std::int64_t SqliteBackendStore::Changes() {
    Statement read(*this, "SELECT changes()");
    return read.Step() ? read.Int(0) : 0;
}

// Draws the next number from one counter shared by all titles and statistics; the first call
// creates the counter and gives 1. Callers hold the lock and an open transaction, so the number is
// committed together with the row that carries it.
std::int64_t SqliteBackendStore::NextSequence() {
    Statement(*this,
              "INSERT INTO counters (name, value) VALUES ('sequence', 1)"
              " ON CONFLICT (name) DO UPDATE SET value = value + 1")
        .Run();
    Statement read(*this, "SELECT value FROM counters WHERE name = 'sequence'");
    return read.Step() ? read.Int(0) : 0;
}

std::optional<StoredAccount> SqliteBackendStore::FindOrCreateAccount(
    std::string_view titleId, std::string_view deviceId, const std::optional<std::string>& newPlayerId) try {
    std::lock_guard lock(mutex_);
    // Look-up and insert form one transaction under the lock, so two calls for the same device in
    // this process cannot both find nothing and both insert. The table's UNIQUE (title_id,
    // device_id) is the last guard: a second account for a device fails instead of being stored.
    Engine::SqliteTransaction transaction(*writer_.database);
    std::optional<StoredAccount> account;
    {
        Statement find(*this, "SELECT player_id FROM players WHERE title_id = ?1 AND device_id = ?2");
        find.Bind(1, titleId).Bind(2, deviceId);
        if (find.Step()) account = StoredAccount{find.Text(0), false};
    }
    // Without a new identifier the call is a plain look-up, and an unknown device gives none.
    if (!account && newPlayerId) {
        Statement(*this, "INSERT INTO players (title_id, player_id, device_id) VALUES (?1, ?2, ?3)")
            .Bind(1, titleId)
            .Bind(2, *newPlayerId)
            .Bind(3, deviceId)
            .Run();
        // `created` is true only on this path, so the caller can tell a new account from a found
        // one.
        account = StoredAccount{*newPlayerId, true};
    }
    transaction.Commit();
    return account;
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

std::optional<StoredPlayer> SqliteBackendStore::FindPlayer(std::string_view titleId,
                                                           std::string_view playerId) try {
    ReadLease lease(*this);
    Statement read(lease.connection(),
                   "SELECT display_name FROM players WHERE title_id = ?1 AND player_id = ?2");
    read.Bind(1, titleId).Bind(2, playerId);
    if (!read.Step()) return std::nullopt;
    // The result is none for an unknown player, but a player without a name is returned with an
    // empty optional.
    StoredPlayer player{std::string(playerId), std::nullopt};
    if (!read.IsNull(0)) player.displayName = read.Text(0);
    return player;
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

std::unordered_map<std::string, std::string> SqliteBackendStore::DisplayNames(
    std::string_view titleId, const std::vector<std::string>& playerIds) try {
    // One lease serves the whole list, and each round reuses the same prepared statement, reset at
    // the end of the round.
    ReadLease lease(*this);
    std::unordered_map<std::string, std::string> names;
    for (const std::string& playerId : playerIds) {
        Statement read(lease.connection(),
                       "SELECT display_name FROM players WHERE title_id = ?1 AND player_id = ?2");
        read.Bind(1, titleId).Bind(2, playerId);
        // Unknown and unnamed players are simply left out of the map. An identifier listed twice
        // gives one entry.
        if (read.Step() && !read.IsNull(0)) names.emplace(playerId, read.Text(0));
    }
    return names;
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

// Checks for another holder of the folded name and writes both forms of the name in one
// transaction. The two early returns leave before Commit, when no row has been changed.
NameChange SqliteBackendStore::SetDisplayName(std::string_view titleId, std::string_view playerId,
                                              std::string_view name, std::string_view nameKey) try {
    std::lock_guard lock(mutex_);
    Engine::SqliteTransaction transaction(*writer_.database);
    {
        Statement holder(*this,
                         "SELECT player_id FROM players WHERE title_id = ?1 AND display_name_key = ?2");
        holder.Bind(1, titleId).Bind(2, nameKey);
        // Finding the player as the holder of the key is no conflict: that is how a player changes
        // only the letter case of a name.
        if (holder.Step() && holder.Text(0) != playerId) return NameChange::Taken;
    }
    Statement write(*this,
                    "UPDATE players SET display_name = ?3, display_name_key = ?4"
                    " WHERE title_id = ?1 AND player_id = ?2");
    write.Bind(1, titleId).Bind(2, playerId).Bind(3, name).Bind(4, nameKey).Run();
    // SQLite counts the rows the WHERE clause matched, even when the new values equal the old
    // ones. Zero therefore means that the player does not exist, and setting the same name again
    // still answers Set.
    if (Changes() == 0) return NameChange::NoPlayer;
    transaction.Commit();
    return NameChange::Set;
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

void SqliteBackendStore::SaveSession(std::string_view ticketHash, const StoredSession& session) try {
    std::lock_guard lock(mutex_);
    // Saving under a hash that is already present replaces that session, expiry included. One
    // statement is a transaction by itself, so none is opened.
    Statement(*this,
              "INSERT OR REPLACE INTO sessions (ticket_hash, title_id, player_id, expires_at)"
              " VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, ticketHash)
        .Bind(2, session.titleId)
        .Bind(3, session.playerId)
        .Bind(4, session.expiresAt)
        .Run();
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

// Returns the row whether or not it has expired; the caller has to compare expiresAt with the
// current time.
std::optional<StoredSession> SqliteBackendStore::FindSession(std::string_view ticketHash) try {
    ReadLease lease(*this);
    Statement read(lease.connection(),
                   "SELECT title_id, player_id, expires_at FROM sessions WHERE ticket_hash = ?1");
    read.Bind(1, ticketHash);
    if (!read.Step()) return std::nullopt;
    return StoredSession{read.Text(0), read.Text(1), read.Int(2)};
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

void SqliteBackendStore::DeleteSessionsExpiredBy(std::int64_t now) try {
    std::lock_guard lock(mutex_);
    // The bound is inclusive: with `now` at 1000, a session expiring at 1000 goes and one expiring
    // at 1001 stays. The index on expires_at spares a scan of all sessions.
    Statement(*this, "DELETE FROM sessions WHERE expires_at <= ?1").Bind(1, now).Run();
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

std::vector<StatisticRecord> SqliteBackendStore::Statistics(std::string_view titleId,
                                                            std::string_view playerId) try {
    ReadLease lease(*this);
    // The table holds one row per player and name, whatever its period, so a weekly value from a
    // past week is still returned. Its period field tells the caller which week it belongs to.
    Statement read(lease.connection(),
                   "SELECT name, value, period FROM statistics WHERE title_id = ?1 AND player_id = ?2"
                   " ORDER BY name");
    read.Bind(1, titleId).Bind(2, playerId);
    std::vector<StatisticRecord> statistics;
    while (read.Step())
        statistics.push_back({read.Text(0), static_cast<int>(read.Int(1)), static_cast<int>(read.Int(2))});
    return statistics;
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

// Raises each statistic in turn and returns one result per raise, in the order given. Everything
// is committed at the end, so a failure on a later raise keeps none of the earlier ones. A name
// given twice works, as the second look-up sees the first write.
std::vector<RaisedStatistic> SqliteBackendStore::RaiseStatistics(std::string_view titleId,
                                                                 std::string_view playerId,
                                                                 const std::vector<StatisticRaise>& raises,
                                                                 bool recordEvent) try {
    std::lock_guard lock(mutex_);
    Engine::SqliteTransaction transaction(*writer_.database);
    {
        // Read inside the transaction that writes, so the ban is judged together with the raises.
        // A player without a row counts as not banned.
        Statement banned(*this, "SELECT banned FROM players WHERE title_id = ?1 AND player_id = ?2");
        banned.Bind(1, titleId).Bind(2, playerId);
        // PlayerBanned is not an SqliteError, so it passes the handler below unchanged and the
        // caller can tell a refusal from a storage failure.
        if (banned.Step() && banned.Int(0) != 0) throw PlayerBanned("the player is banned from the boards");
    }
    std::vector<RaisedStatistic> results;
    for (const StatisticRaise& raise : raises) {
        // Stays empty when there is no row or the row belongs to another period; both cases lead
        // to a write, even of a lower value.
        std::optional<std::int64_t> stored;
        {
            Statement read(*this,
                           "SELECT value, period FROM statistics WHERE title_id = ?1 AND player_id = ?2"
                           " AND name = ?3");
            read.Bind(1, titleId).Bind(2, playerId).Bind(3, raise.name);
            if (read.Step() && read.Int(1) == raise.period) stored = read.Int(0);
        }
        RaisedStatistic result{raise.name, raise.value, false, 0};
        // With 500 stored for period 202410, a raise to 450 in that period answers 500 and writes
        // nothing, while 450 for period 202411 replaces the row. An equal value is not written
        // either, so the player keeps the earlier sequence number and with it the better place
        // among ties.
        if (stored && raise.value <= *stored) {
            result.value = static_cast<int>(*stored);
        } else {
            result.raised = true;
            // Drawn only for a raise that is written, so refused raises use up no numbers.
            result.sequence = NextSequence();
            // One statement serves the first value and later ones. Period and sequence are
            // replaced along with the value, since the board order and the period test above read
            // all three together.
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
    // The event is counted even when no value was raised or the list was empty.
    if (recordEvent)
        Statement(*this, "UPDATE players SET events = events + 1 WHERE title_id = ?1 AND player_id = ?2")
            .Bind(1, titleId)
            .Bind(2, playerId)
            .Run();
    transaction.Commit();
    return results;
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

int SqliteBackendStore::EventCount(std::string_view titleId, std::string_view playerId) try {
    ReadLease lease(*this);
    Statement read(lease.connection(), "SELECT events FROM players WHERE title_id = ?1 AND player_id = ?2");
    read.Bind(1, titleId).Bind(2, playerId);
    // An unknown player has 0 events, the same answer as a player who has recorded none.
    return read.Step() ? static_cast<int>(read.Int(0)) : 0;
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

// The boards read the statistics table itself (through its board index), so a raise is on the
// board at once; a submission is a raise-only write of the same row.
void SqliteBackendStore::Submit(const BoardKey& board, std::string_view playerId, int value,
                                std::int64_t sequence) try {
    std::lock_guard lock(mutex_);
    // The closing WHERE makes check and write one statement. When it is false, the stored row
    // keeps its value and also its sequence number, so repeating a submission does not cost the
    // player a place. The sequence comes from the caller here and is not drawn from the counter.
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
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

std::vector<BoardRow> SqliteBackendStore::Range(const BoardKey& board, int offset, int limit) try {
    ReadLease lease(*this);
    // The sort order is that of the index statistics_by_board, so SQLite can read the rows in
    // order without sorting. Ending on player_id leaves no two rows equal, which keeps the paging
    // stable. The rows skipped by OFFSET are still walked over, so far pages cost more.
    Statement read(lease.connection(),
                   "SELECT player_id, value FROM statistics WHERE title_id = ?1 AND name = ?2 AND period = ?3"
                   " ORDER BY value DESC, sequence ASC, player_id ASC LIMIT ?4 OFFSET ?5");
    read.Bind(1, board.titleId).Bind(2, board.statistic).Bind(3, board.period).Bind(4, limit).Bind(5, offset);
    std::vector<BoardRow> rows;
    while (read.Step()) rows.push_back({read.Text(0), static_cast<int>(read.Int(1))});
    return rows;
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

// The player's row and place (0 for the first): the players in the buckets of higher values,
// those in the higher 64-value buckets of the player's own 4,096, and a count among the player's
// own 64 values.
std::optional<SqliteBackendStore::Place> SqliteBackendStore::PlaceOf(Connection& connection,
                                                                     const BoardKey& board,
                                                                     std::string_view playerId) {
    // The caller must keep the connection's lease for the whole call, since two statements run on
    // it.
    Place place;
    {
        Statement own(connection,
                      "SELECT value, sequence FROM statistics"
                      " WHERE title_id = ?1 AND player_id = ?2 AND name = ?3 AND period = ?4");
        own.Bind(1, board.titleId).Bind(2, playerId).Bind(3, board.statistic).Bind(4, board.period);
        // The period is part of the look-up: a player whose row belongs to another week is not on
        // this board.
        if (!own.Step()) return std::nullopt;
        place.value = own.Int(0);
        place.sequence = own.Int(1);
    }
    // Three ranges that do not overlap cover everyone ahead. For a value of 5000, level 1 buckets
    // above 1 cover values from 8192 up, level 0 buckets 79 to 127 cover 5056 to 8191, and the
    // rows from 4992 to 5055 are counted one by one. Among those, a higher value is ahead, then an
    // equal value with a lower sequence, then a lower identifier. The number of players ahead is
    // the place counted from 0.
    Statement ahead(
        connection,
        "SELECT (SELECT COALESCE(SUM(players), 0) FROM board_counts WHERE title_id = ?1 AND name = ?2"
        " AND period = ?3 AND level = 1 AND bucket > (?4 >> 12))"
        " + (SELECT COALESCE(SUM(players), 0) FROM board_counts WHERE title_id = ?1 AND name = ?2"
        " AND period = ?3 AND level = 0 AND bucket > (?4 >> 6) AND bucket < (((?4 >> 12) + 1) << 6))"
        " + (SELECT COUNT(*) FROM statistics WHERE title_id = ?1 AND name = ?2 AND period = ?3"
        " AND value >= ((?4 >> 6) << 6) AND value < (((?4 >> 6) + 1) << 6) AND (value > ?4 OR"
        " (value = ?4 AND (sequence < ?5 OR (sequence = ?5 AND player_id < ?6)))))");
    ahead.Bind(1, board.titleId).Bind(2, board.statistic).Bind(3, board.period).Bind(4, place.value);
    ahead.Bind(5, place.sequence).Bind(6, playerId);
    place.rank = ahead.Step() ? ahead.Int(0) : 0;
    return place;
}

std::int64_t SqliteBackendStore::SizeOf(Connection& connection, const BoardKey& board) {
    Statement size(connection,
                   "SELECT players FROM board_sizes WHERE title_id = ?1 AND name = ?2 AND period = ?3");
    size.Bind(1, board.titleId).Bind(2, board.statistic).Bind(3, board.period);
    // A board that has had no row yet has no entry in board_sizes and counts as empty.
    return size.Step() ? size.Int(0) : 0;
}

std::optional<std::int64_t> SqliteBackendStore::RankOf(const BoardKey& board, std::string_view playerId) try {
    ReadLease lease(*this);
    // The value and the counts are read through one lease, so both statements run on the same
    // connection.
    const std::optional<Place> place = PlaceOf(lease.connection(), board, playerId);
    if (!place) return std::nullopt;
    return place->rank;
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

std::int64_t SqliteBackendStore::Size(const BoardKey& board) try {
    ReadLease lease(*this);
    return SizeOf(lease.connection(), board);
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

// The rows around the player read outwards from the player's own row, nearest first on each side
// (the same value first, then the next values): the work grows with the window, not with the
// players ahead.
std::optional<BoardWindow> SqliteBackendStore::Around(const BoardKey& board, std::string_view playerId,
                                                      int count) try {
    // Handed on before a lease is taken, because the base version calls RankOf, Size and Range,
    // which take leases of their own.
    if (count <= 0) return LeaderboardStore::Around(board, playerId, count);
    ReadLease lease(*this);
    Connection& connection = lease.connection();
    const std::optional<Place> place = PlaceOf(connection, board, playerId);
    if (!place) return std::nullopt;
    const std::int64_t total = SizeOf(connection, board);
    // The window is centred and then pushed inside the board. With 100 rows and a count of 11,
    // place 50 starts at 45, place 2 at 0 and place 98 at 89.
    const std::int64_t start = WindowStart(place->rank, total, count);
    // `ties`: the rows of the player's own value, ordered by sequence and id (?5, ?6; the limit
    // ?7); otherwise the rows of other values (the limit ?5).
    const auto read = [&](const char* sql, bool ties, std::int64_t limit, std::vector<BoardRow>& into) {
        // SQLite takes a negative LIMIT as no limit at all, so a side that needs no more rows must
        // not reach the query.
        if (limit <= 0) return;
        Statement rows(connection, sql);
        rows.Bind(1, board.titleId).Bind(2, board.statistic).Bind(3, board.period).Bind(4, place->value);
        if (ties)
            rows.Bind(5, place->sequence).Bind(6, playerId).Bind(7, limit);
        else
            rows.Bind(5, limit);
        while (rows.Step()) into.push_back({rows.Text(0), static_cast<int>(rows.Int(1))});
    };
    std::vector<BoardRow> before;  // nearest first
    // Place 50 in a window starting at 45 needs 5 rows ahead of it; at the top of the board the
    // number is 0 and both queries for this side are skipped.
    const std::int64_t wantedBefore = place->rank - start;
    // Ties ahead of the player come first, read backwards from the player's own sequence number
    // and identifier, as they are the closest rows.
    read(
        "SELECT player_id, value FROM statistics WHERE title_id = ?1 AND name = ?2 AND period = ?3"
        " AND value = ?4 AND (sequence < ?5 OR (sequence = ?5 AND player_id < ?6))"
        " ORDER BY sequence DESC, player_id DESC LIMIT ?7",
        true, wantedBefore, before);
    // What the ties did not fill comes from higher values, the lowest of them first. All three
    // sort terms are the reverse of the board order, so the index can be walked backwards without
    // sorting.
    read(
        "SELECT player_id, value FROM statistics WHERE title_id = ?1 AND name = ?2 AND period = ?3"
        " AND value > ?4 ORDER BY value ASC, sequence DESC, player_id DESC LIMIT ?5",
        false, wantedBefore - static_cast<std::int64_t>(before.size()), before);
    // The rows were gathered from the player upwards, so they are turned round to stand in board
    // order.
    BoardWindow window{start, {before.rbegin(), before.rend()}};
    window.rows.push_back({std::string(playerId), static_cast<int>(place->value)});
    std::vector<BoardRow> after;
    // Counted from the rows actually gathered, with the player's own included, so the window
    // cannot grow beyond `count`. With 5 rows ahead and a count of 11, 5 more are wanted.
    const std::int64_t wantedAfter = count - static_cast<std::int64_t>(window.rows.size());
    // From here on the rows are read in board order and need no turning: first the ties behind the
    // player, then the lower values for the rest.
    read(
        "SELECT player_id, value FROM statistics WHERE title_id = ?1 AND name = ?2 AND period = ?3"
        " AND value = ?4 AND (sequence > ?5 OR (sequence = ?5 AND player_id > ?6))"
        " ORDER BY sequence ASC, player_id ASC LIMIT ?7",
        true, wantedAfter, after);
    read(
        "SELECT player_id, value FROM statistics WHERE title_id = ?1 AND name = ?2 AND period = ?3"
        " AND value < ?4 ORDER BY value DESC, sequence ASC, player_id ASC LIMIT ?5",
        false, wantedAfter - static_cast<std::int64_t>(after.size()), after);
    window.rows.insert(window.rows.end(), after.begin(), after.end());
    return window;
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

// Operators' reads and corrections. They run on the writer under the store's lock: a
// correction is one transaction, and another process's server sees it at its next read (the
// file is in write-ahead-log mode; a writer waits for the other's lock up to the busy timeout).

std::optional<PlayerSummary> SqliteBackendStore::ReadPlayer(std::string_view titleId,
                                                            std::string_view playerId) {
    // Uses the writer, so the caller must already hold the store's lock. It also lets SqliteError
    // through, which the public methods turn into StorageFailure.
    PlayerSummary player;
    {
        Statement read(*this,
                       "SELECT display_name, banned FROM players WHERE title_id = ?1 AND player_id = ?2");
        read.Bind(1, titleId).Bind(2, playerId);
        if (!read.Step()) return std::nullopt;
        player.playerId = std::string(playerId);
        if (!read.IsNull(0)) player.displayName = read.Text(0);
        player.banned = read.Int(1) != 0;
    }
    // The ban flag picks the table, because a ban moves the rows out of statistics. Each branch
    // has its own SQL text and so its own prepared statement.
    Statement rows(*this, player.banned ? "SELECT name, value, period, sequence FROM banned_statistics"
                                          " WHERE title_id = ?1 AND player_id = ?2 ORDER BY name"
                                        : "SELECT name, value, period, sequence FROM statistics"
                                          " WHERE title_id = ?1 AND player_id = ?2 ORDER BY name");
    rows.Bind(1, titleId).Bind(2, playerId);
    while (rows.Step())
        player.statistics.push_back(
            {rows.Text(0), static_cast<int>(rows.Int(1)), static_cast<int>(rows.Int(2)), rows.Int(3)});
    return player;
}

std::vector<PlayerSummary> SqliteBackendStore::ListPlayers(std::string_view titleId, std::string_view afterId,
                                                           int limit) try {
    std::lock_guard lock(mutex_);
    // The identifiers are collected first, so the list query is finished and reset before
    // ReadPlayer runs its own queries for each player.
    std::vector<std::string> ids;
    {
        // Paging goes by identifier and not by offset: passing the last identifier of a page as
        // `afterId` gives the next one, and players added or removed in between do not shift the
        // pages.
        Statement read(*this,
                       "SELECT player_id FROM players WHERE title_id = ?1 AND player_id > ?2"
                       " ORDER BY player_id LIMIT ?3");
        read.Bind(1, titleId).Bind(2, afterId).Bind(3, limit);
        while (read.Step()) ids.push_back(read.Text(0));
    }
    std::vector<PlayerSummary> players;
    for (const std::string& id : ids)
        if (auto player = ReadPlayer(titleId, id)) players.push_back(std::move(*player));
    return players;
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

std::vector<PlayerSummary> SqliteBackendStore::FindPlayers(std::string_view titleId, std::string_view text,
                                                           std::string_view foldedText, int limit) try {
    std::lock_guard lock(mutex_);
    std::vector<PlayerSummary> players;
    // The search text is tried as a complete identifier first; the query below leaves that player
    // out, so nobody is listed twice.
    if (auto exact = ReadPlayer(titleId, text)) players.push_back(std::move(*exact));
    std::vector<std::string> ids;
    {
        // instr, not LIKE: the text is matched as it stands, '%' and '_' included.
        Statement read(*this,
                       "SELECT player_id FROM players WHERE title_id = ?1 AND instr(display_name_key, ?2) > 0"
                       " AND player_id <> ?3 ORDER BY display_name_key LIMIT ?4");
        read.Bind(1, titleId).Bind(2, foldedText).Bind(3, text).Bind(4, limit);
        while (read.Step()) ids.push_back(read.Text(0));
    }
    for (const std::string& id : ids) {
        // The query may return `limit` rows on top of the exact match. With a limit of 10 and an
        // exact match, the loop takes 9 of them.
        if (static_cast<int>(players.size()) >= limit) break;
        if (auto player = ReadPlayer(titleId, id)) players.push_back(std::move(*player));
    }
    return players;
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

std::optional<PlayerSummary> SqliteBackendStore::Player(std::string_view titleId,
                                                        std::string_view playerId) try {
    std::lock_guard lock(mutex_);
    return ReadPlayer(titleId, playerId);
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

std::optional<std::string> SqliteBackendStore::PlayerNamed(std::string_view titleId,
                                                           std::string_view nameKey) try {
    std::lock_guard lock(mutex_);
    Statement read(*this, "SELECT player_id FROM players WHERE title_id = ?1 AND display_name_key = ?2");
    read.Bind(1, titleId).Bind(2, nameKey);
    // The UNIQUE constraint on title and folded name allows one holder at most, so the first row
    // is the whole answer.
    if (!read.Step()) return std::nullopt;
    return read.Text(0);
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

// Moves the player's statistics between the boards' table and the one kept aside, together with
// the flag, in one transaction. Without that, a failure half-way could leave a banned player on
// the boards or lose the rows.
bool SqliteBackendStore::SetBanned(std::string_view titleId, std::string_view playerId, bool banned,
                                   std::vector<StatisticEntry>& moved) try {
    std::lock_guard lock(mutex_);
    Engine::SqliteTransaction transaction(*writer_.database);
    // Emptied before the player is looked up, so a false answer does not leave rows from an
    // earlier call in the list.
    moved.clear();
    {
        Statement exists(*this, "SELECT 1 FROM players WHERE title_id = ?1 AND player_id = ?2");
        exists.Bind(1, titleId).Bind(2, playerId);
        if (!exists.Step()) return false;
    }
    Statement(*this, "UPDATE players SET banned = ?3 WHERE title_id = ?1 AND player_id = ?2")
        .Bind(1, titleId)
        .Bind(2, playerId)
        .Bind(3, banned ? 1 : 0)
        .Run();
    {
        // Read from the table the rows are about to leave, as it is emptied of them below; the
        // list tells the caller which boards are affected.
        Statement rows(*this, banned ? "SELECT name, value, period, sequence FROM statistics"
                                       " WHERE title_id = ?1 AND player_id = ?2 ORDER BY name"
                                     : "SELECT name, value, period, sequence FROM banned_statistics"
                                       " WHERE title_id = ?1 AND player_id = ?2 ORDER BY name");
        rows.Bind(1, titleId).Bind(2, playerId);
        while (rows.Step())
            moved.push_back(
                {rows.Text(0), static_cast<int>(rows.Int(1)), static_cast<int>(rows.Int(2)), rows.Int(3)});
    }
    if (banned) {
        // REPLACE matters when a ban is given again: a row that reached the boards' table since
        // then takes the place of the one kept aside under the same name. No columns are named for
        // the target, so the SELECT must keep the order in which banned_statistics declares them.
        Statement(*this,
                  "INSERT OR REPLACE INTO banned_statistics SELECT title_id, player_id, name, value, period,"
                  " sequence FROM statistics WHERE title_id = ?1 AND player_id = ?2")
            .Bind(1, titleId)
            .Bind(2, playerId)
            .Run();
        // The delete trigger takes each row out of its board's size and buckets, so the other
        // players' places move up without further work.
        Statement(*this, "DELETE FROM statistics WHERE title_id = ?1 AND player_id = ?2")
            .Bind(1, titleId)
            .Bind(2, playerId)
            .Run();
    } else {
        // The old sequence numbers come back too, so the player regains the former place among
        // equal values. IGNORE keeps a row that already stands in statistics under the same name
        // instead of failing the unban.
        Statement(*this,
                  "INSERT OR IGNORE INTO statistics (title_id, player_id, name, value, period, sequence)"
                  " SELECT title_id, player_id, name, value, period, sequence FROM banned_statistics"
                  " WHERE title_id = ?1 AND player_id = ?2")
            .Bind(1, titleId)
            .Bind(2, playerId)
            .Run();
        // Clears what was kept aside, so that a later ban starts from the statistics as they are
        // then.
        Statement(*this, "DELETE FROM banned_statistics WHERE title_id = ?1 AND player_id = ?2")
            .Bind(1, titleId)
            .Bind(2, playerId)
            .Run();
    }
    transaction.Commit();
    return true;
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

std::optional<StatisticEntry> SqliteBackendStore::RemoveStatistic(std::string_view titleId,
                                                                  std::string_view playerId,
                                                                  std::string_view name, int period) try {
    std::lock_guard lock(mutex_);
    Engine::SqliteTransaction transaction(*writer_.database);
    std::optional<StatisticEntry> removed;
    {
        // Reads the row before deleting it, to hand it back. If the stored row belongs to another
        // period, nothing is deleted and the answer is none.
        Statement read(*this,
                       "SELECT value, sequence FROM statistics WHERE title_id = ?1 AND player_id = ?2"
                       " AND name = ?3 AND period = ?4");
        read.Bind(1, titleId).Bind(2, playerId).Bind(3, name).Bind(4, period);
        if (!read.Step()) return std::nullopt;
        removed = StatisticEntry{std::string(name), static_cast<int>(read.Int(0)), period, read.Int(1)};
    }
    // The period can be left out: title, player and name are the table's primary key, and the read
    // above has just found that row with the right period in the same transaction.
    Statement(*this, "DELETE FROM statistics WHERE title_id = ?1 AND player_id = ?2 AND name = ?3")
        .Bind(1, titleId)
        .Bind(2, playerId)
        .Bind(3, name)
        .Run();
    transaction.Commit();
    return removed;
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

std::optional<StatisticEntry> SqliteBackendStore::ResetStatistic(std::string_view titleId,
                                                                 std::string_view playerId,
                                                                 std::string_view name, int period,
                                                                 int value) try {
    std::lock_guard lock(mutex_);
    Engine::SqliteTransaction transaction(*writer_.database);
    {
        // Checked before a sequence number is drawn, so a request for a missing value or another
        // period changes nothing.
        Statement read(*this,
                       "SELECT 1 FROM statistics WHERE title_id = ?1 AND player_id = ?2 AND name = ?3"
                       " AND period = ?4");
        read.Bind(1, titleId).Bind(2, playerId).Bind(3, name).Bind(4, period);
        if (!read.Step()) return std::nullopt;
    }
    // The new number puts the player behind those already at that value. Reset to 300 with
    // sequence 91, the player stands after one who reached 300 with sequence 40.
    const StatisticEntry written{std::string(name), value, period, NextSequence()};
    // The update trigger moves the player from the old value's buckets to those of the new one, so
    // places are right once this commits.
    Statement(*this,
              "UPDATE statistics SET value = ?4, sequence = ?5 WHERE title_id = ?1 AND player_id = ?2"
              " AND name = ?3")
        .Bind(1, titleId)
        .Bind(2, playerId)
        .Bind(3, name)
        .Bind(4, value)
        .Bind(5, written.sequence)
        .Run();
    transaction.Commit();
    return written;
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

std::optional<StatisticEntry> SqliteBackendStore::Statistic(std::string_view titleId,
                                                            std::string_view playerId,
                                                            std::string_view name) try {
    std::lock_guard lock(mutex_);
    // Looks only at the boards' table, so a banned player, whose rows are kept aside, gives none.
    // The period is returned and not tested.
    Statement read(*this,
                   "SELECT value, period, sequence FROM statistics WHERE title_id = ?1 AND player_id = ?2"
                   " AND name = ?3");
    read.Bind(1, titleId).Bind(2, playerId).Bind(3, name);
    if (!read.Step()) return std::nullopt;
    return StatisticEntry{std::string(name), static_cast<int>(read.Int(0)), static_cast<int>(read.Int(1)),
                          read.Int(2)};
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

void SqliteBackendStore::AppendAudit(const AuditEntry& entry) try {
    std::lock_guard lock(mutex_);
    // The id is left to SQLite, which numbers each new row above the largest present; that order,
    // and not the time text, is what AuditEntries sorts by.
    Statement(*this, "INSERT INTO admin_audit (time, line) VALUES (?1, ?2)")
        .Bind(1, entry.time)
        .Bind(2, entry.line)
        .Run();
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

std::vector<AuditEntry> SqliteBackendStore::AuditEntries(int limit) try {
    std::lock_guard lock(mutex_);
    // Sorting downwards with a limit picks the newest entries; they are then turned round so that
    // the newest stands last.
    Statement read(*this, "SELECT time, line FROM admin_audit ORDER BY id DESC LIMIT ?1");
    read.Bind(1, limit);
    std::vector<AuditEntry> entries;
    while (read.Step()) entries.push_back({read.Text(0), read.Text(1)});
    return {entries.rbegin(), entries.rend()};
} catch (const Engine::SqliteError& failure) {
    throw StorageFailure(failure.what());
}

// Copies the database into `target` and returns none on success, otherwise the reason as text. The
// store's lock is held throughout, so this store's writes wait for the copy, while reads on the
// reader connections go on.
std::optional<std::string> SqliteBackendStore::BackUp(const std::filesystem::path& target) {
    std::lock_guard lock(mutex_);
    sqlite3* copy = nullptr;
    // Runs after a failed open too: SQLite usually hands out a handle even then, and closing a
    // null one does nothing.
    const auto close = [&copy] {
        sqlite3_close_v2(copy);
        copy = nullptr;
    };
    if (sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // The message belongs to the handle, so it is copied into a string before the handle is
        // closed.
        std::string reason = copy ? sqlite3_errmsg(copy) : "out of memory";
        close();
        return reason;
    }
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", writer_.database->Handle(), "main");
    if (!backup) {
        // When a backup cannot be started, SQLite leaves the error on the destination connection,
        // hence `copy` and not the writer.
        std::string reason = sqlite3_errmsg(copy);
        close();
        return reason;
    }
    // All pages in one step: in write-ahead-log mode that is one read transaction, which sees one
    // moment of the file and never holds up the servers writing it (a copy in several steps
    // would start over at each of their commits).
    int code = SQLITE_OK;
    // Only a busy or locked database is worth another try; any other code, success included, ends
    // the loop. The pauses add up to 250 times 20 ms, 5 seconds, as long as the busy timeout set
    // in Open.
    for (int attempt = 0; attempt < 250; ++attempt) {
        code = sqlite3_backup_step(backup, -1);
        if (code != SQLITE_BUSY && code != SQLITE_LOCKED) break;
        sqlite3_sleep(20);
    }
    // Must come before the destination is closed, as the backup object still uses it. The outcome
    // is judged by the code of the last step.
    sqlite3_backup_finish(backup);
    std::optional<std::string> reason;
    // DONE alone means that all pages were copied; OK would mean that some were left. The text is
    // looked up from the code, so it does not depend on a handle.
    if (code != SQLITE_DONE) reason = sqlite3_errstr(code);
    close();
    return reason;
}

}  // namespace Backend
