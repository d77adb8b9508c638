#include "postgres/PostgresBackendStore.h"

#include <pqxx/pqxx>

namespace Stores {

using namespace Backend;

namespace {

// The steps of the SQLite store in PostgreSQL's words: each brings the database from the version
// before it to the next. Change numbers come from a sequence (rather than a counter row that
// every raise would have to lock in turn).
constexpr const char* Migrations[] = {
    // 0 -> 1: accounts, statistics, the counters and the change numbers.
    "CREATE TABLE players ("
    " title_id TEXT NOT NULL, player_id TEXT NOT NULL, device_id TEXT NOT NULL,"
    " display_name TEXT, display_name_key TEXT, events INTEGER NOT NULL DEFAULT 0,"
    " PRIMARY KEY (title_id, player_id), UNIQUE (title_id, device_id), UNIQUE (title_id, display_name_key));"
    "CREATE TABLE statistics ("
    " title_id TEXT NOT NULL, player_id TEXT NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL,"
    " period INTEGER NOT NULL, sequence BIGINT NOT NULL, PRIMARY KEY (title_id, player_id, name));"
    "CREATE TABLE counters (name TEXT PRIMARY KEY, value BIGINT NOT NULL);"
    "CREATE SEQUENCE statistic_sequence;",
    // 1 -> 2: sessions that outlive the process, and the index in leaderboard order.
    "CREATE TABLE sessions (ticket_hash TEXT PRIMARY KEY, title_id TEXT NOT NULL, player_id TEXT NOT NULL,"
    " expires_at BIGINT NOT NULL);"
    "CREATE INDEX sessions_by_expiry ON sessions (expires_at);"
    "CREATE INDEX statistics_by_board ON statistics (title_id, name, period, value DESC, sequence, "
    "player_id);",
    // 2 -> 3: operators' bans (a banned player's statistics kept aside, off the boards) and the
    // audit of their commands.
    "ALTER TABLE players ADD COLUMN banned BOOLEAN NOT NULL DEFAULT false;"
    "CREATE TABLE banned_statistics ("
    " title_id TEXT NOT NULL, player_id TEXT NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL,"
    " period INTEGER NOT NULL, sequence BIGINT NOT NULL, PRIMARY KEY (title_id, player_id, name));"
    "CREATE TABLE admin_audit (id BIGSERIAL PRIMARY KEY, time TEXT NOT NULL, line TEXT NOT NULL);",
};
static_assert(std::size(Migrations) == PostgresBackendStore::SchemaVersion);

// Any number, so that processes migrating the same database at once take turns.
constexpr long long MigrationLock = 0x72616365;  // "race"

struct Statement {
    const char* name;
    const char* sql;
};
// The raise-only write of one statistic row, as a part of a statement.
// A banned player's raise writes nothing (BANNED says so).
#define RAISE_ROW(name, value, period)                                                                 \
    "INSERT INTO statistics (title_id, player_id, name, value, period, sequence) SELECT $1, $2, " name \
    "::text, " value "::integer, " period "::integer, nextval('statistic_sequence') WHERE NOT " BANNED \
    " ON CONFLICT (title_id, player_id, name)"                                                         \
    " DO UPDATE SET value = excluded.value, period = excluded.period, sequence = excluded.sequence"    \
    " WHERE statistics.period <> excluded.period OR excluded.value > statistics.value RETURNING sequence"
#define BANNED "EXISTS (SELECT 1 FROM players WHERE title_id = $1 AND player_id = $2 AND banned)"
// A player's own row is read through the primary key (title, player, name), never through the
// board index (title, name, period, value...), which also starts with the title and the name and
// which the planner may tie with the key when its statistics are stale: a scan of a whole board
// for one row. Comparing the name as an expression (`name || ''`) leaves the board index only
// the title to go on, so the key's title and player always win, whatever the statistics say.
#define OWN_ROW(name) "title_id = $1 AND player_id = $2 AND name || '' = " name
#define FOUND_VALUE(name) "(SELECT value FROM statistics WHERE " OWN_ROW(name) ")"
constexpr Statement Statements[] = {
    {"find_account", "SELECT player_id FROM players WHERE title_id = $1 AND device_id = $2"},
    {"create_account",
     "INSERT INTO players (title_id, player_id, device_id) VALUES ($1, $2, $3)"
     " ON CONFLICT (title_id, device_id) DO NOTHING"},
    {"find_player", "SELECT display_name FROM players WHERE title_id = $1 AND player_id = $2"},
    {"display_names",
     "SELECT player_id, display_name FROM players WHERE title_id = $1 AND player_id = ANY($2::text[])"
     " AND display_name IS NOT NULL"},
    {"name_holder", "SELECT player_id FROM players WHERE title_id = $1 AND display_name_key = $2"},
    {"set_name",
     "UPDATE players SET display_name = $3, display_name_key = $4 WHERE title_id = $1 AND player_id = $2"},
    {"save_session",
     "INSERT INTO sessions (ticket_hash, title_id, player_id, expires_at) VALUES ($1, $2, $3, $4)"
     " ON CONFLICT (ticket_hash) DO UPDATE SET title_id = excluded.title_id, player_id = excluded.player_id,"
     " expires_at = excluded.expires_at"},
    {"find_session", "SELECT title_id, player_id, expires_at FROM sessions WHERE ticket_hash = $1"},
    {"delete_sessions", "DELETE FROM sessions WHERE expires_at <= $1"},
    {"statistics",
     "SELECT name, value, period FROM statistics WHERE title_id = $1 AND player_id = $2 ORDER BY name"},
    // Raise only: the row is written when the value is higher or the stored one is of another
    // period; the returned row says it was.
    {"raise",
     "INSERT INTO statistics (title_id, player_id, name, value, period, sequence)"
     " VALUES ($1, $2, $3, $4, $5, nextval('statistic_sequence'))"
     " ON CONFLICT (title_id, player_id, name) DO UPDATE"
     " SET value = excluded.value, period = excluded.period, sequence = excluded.sequence"
     " WHERE statistics.period <> excluded.period OR excluded.value > statistics.value"
     " RETURNING sequence"},
    {"statistic", "SELECT value FROM statistics WHERE " OWN_ROW("$3")},
    // One push in one statement (and so one transaction, one round trip): the raises and the
    // event together; for each raise its new sequence when it was written, and the value the
    // statement found (what a raise that was not written stays at).
    {"raise_one",
     "WITH r1 AS (" RAISE_ROW("$3", "$4", "$5") "),"
                                                " counted AS (UPDATE players SET events = events + 1 WHERE "
                                                "$6 AND title_id = $1 AND player_id = $2 AND NOT banned"
                                                " RETURNING 1)"
                                                " SELECT (SELECT sequence FROM r1), " FOUND_VALUE(
                                                    "$3") ", (SELECT COUNT(*) FROM counted), " BANNED},
    {"raise_two",
     "WITH r1 AS (" RAISE_ROW("$3", "$4", "$5") "), r2 AS (" RAISE_ROW(
         "$6", "$7",
         "$8") "),"
               " counted AS (UPDATE players SET events = events + 1 WHERE $9 AND title_id = $1 "
               "AND player_id = $2 AND NOT banned"
               " RETURNING 1)"
               " SELECT (SELECT sequence FROM r1), " FOUND_VALUE(
                   "$3") ", (SELECT sequence FROM r2), " FOUND_VALUE("$6") ", (SELECT COUNT(*) "
                                                                           "FROM counted), " BANNED},
    {"count_event", "UPDATE players SET events = events + 1 WHERE title_id = $1 AND player_id = $2"},
    {"banned", "SELECT " BANNED},
    {"event_count", "SELECT events FROM players WHERE title_id = $1 AND player_id = $2"},
    {"submit",
     "INSERT INTO statistics (title_id, player_id, name, value, period, sequence)"
     " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (title_id, player_id, name) DO UPDATE"
     " SET value = excluded.value, period = excluded.period, sequence = excluded.sequence"
     " WHERE excluded.period <> statistics.period OR excluded.value > statistics.value"},
    {"range",
     "SELECT player_id, value FROM statistics WHERE title_id = $1 AND name = $2 AND period = $3"
     " ORDER BY value DESC, sequence ASC, player_id ASC LIMIT $4 OFFSET $5"},
    {"rank",
     "SELECT (SELECT COUNT(*) FROM statistics s WHERE s.title_id = $1 AND s.name = $3 AND s.period = $4 AND"
     " (s.value > own.value OR (s.value = own.value AND (s.sequence < own.sequence OR"
     " (s.sequence = own.sequence AND s.player_id < $2))))) FROM statistics own"
     " WHERE own.title_id = $1 AND own.player_id = $2 AND own.name = $3 AND own.period = $4"},
    {"size", "SELECT COUNT(*) FROM statistics WHERE title_id = $1 AND name = $2 AND period = $3"},
    {"generation", "SELECT value FROM counters WHERE name = 'boards_generation'"},
    {"invalidate",
     "INSERT INTO counters (name, value) VALUES ('boards_generation', 1)"
     " ON CONFLICT (name) DO UPDATE SET value = counters.value + 1 RETURNING value"},
    {"statistics_after",
     "SELECT title_id, player_id, name, value, period, sequence FROM statistics"
     " WHERE (title_id, player_id, name) > ($1, $2, $3) ORDER BY title_id, player_id, name LIMIT $4"},
    {"seed_players",
     "INSERT INTO players (title_id, player_id, device_id, display_name, display_name_key)"
     " SELECT $1, p, d, NULLIF(n, ''), NULLIF(lower(n), '') FROM unnest($2::text[], $3::text[], $4::text[])"
     " AS t(p, d, n) ON CONFLICT DO NOTHING"},
    {"seed_statistics",
     "INSERT INTO statistics (title_id, player_id, name, value, period, sequence)"
     " SELECT $1, p, $2, v, 0, nextval('statistic_sequence') FROM unnest($3::text[], $4::int[]) AS t(p, v)"
     " ON CONFLICT DO NOTHING"},
};

// A text[] literal: every element quoted, with its quotes and backslashes escaped.
template <class Range, class Text>
std::string ArrayLiteral(const Range& range, Text text) {
    std::string literal = "{";
    for (const auto& element : range) {
        if (literal.size() > 1) literal += ',';
        literal += '"';
        const std::string& elementText = text(element);  // a returned copy lives as long as the name
        for (char c : elementText) {
            if (c == '"' || c == '\\') literal += '\\';
            literal += c;
        }
        literal += '"';
    }
    return literal + "}";
}

using Work = pqxx::work;
using Single = pqxx::nontransaction;

std::string S(std::string_view text) {
    return std::string(text);
}

#undef RAISE_ROW
#undef FOUND_VALUE

}  // namespace

std::string WithoutPassword(const std::string& url) {
    std::string text = url;
    // URI form: scheme://user:password@host... (the last @ before the path ends the password,
    // so that one with a raw @ in it is hidden whole).
    const auto scheme = text.find("://");
    if (scheme != std::string::npos) {
        const auto start = scheme + 3;
        const auto authorityEnd = text.find_first_of("/?", start);
        const std::string authority =
            text.substr(start, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - start);
        const auto at = authority.rfind('@');
        const auto colon = authority.find(':');
        if (at != std::string::npos && colon != std::string::npos && colon < at)
            text.replace(start + colon + 1, at - colon - 1, "***");
    }
    // key=value form (the value plain or in single quotes), and a password given as a URI parameter.
    for (const std::string key : {"password=", "password ="}) {
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            const auto start = at + key.size();
            std::size_t end = std::string::npos;
            if (start < text.size() && text[start] == '\'') {
                end = start + 1;
                while (end < text.size() && text[end] != '\'') end += text[end] == '\\' ? 2 : 1;
                end = std::min(end + 1, text.size());
            } else {
                end = text.find_first_of(" &", start);
            }
            if (end == std::string::npos) end = text.size();
            text.replace(start, end - start, "***");
        }
    }
    return text;
}

PostgresBackendStore::PostgresBackendStore(std::unique_ptr<PostgresPool> pool) : pool_(std::move(pool)) {}

PostgresBackendStore::~PostgresBackendStore() = default;

std::unique_ptr<PostgresBackendStore> PostgresBackendStore::Open(const std::string& url,
                                                                 std::size_t connections, Sync sync,
                                                                 std::string& error) {
    const auto settings = [sync](pqxx::connection_base& connection) {
        if (sync == Sync::Normal) {
            pqxx::nontransaction setting(connection);
            setting.exec0("SET synchronous_commit = off");
        }
    };
    // The migration runs on a connection of its own; the pool's connections then prepare every
    // statement on the tables it made.
    std::unique_ptr<PostgresBackendStore> store(
        new PostgresBackendStore(std::make_unique<PostgresPool>(url, 1, settings)));
    try {
        store->Migrate();
        store->pool_ =
            std::make_unique<PostgresPool>(url, connections, [settings](pqxx::connection_base& connection) {
                settings(connection);
                for (const Statement& statement : Statements)
                    connection.prepare(statement.name, statement.sql);
            });
        store->StoredSchemaVersion();
    } catch (const std::exception& failure) {
        error = WithoutPassword(failure.what());
        return nullptr;
    }
    return store;
}

// Runs `body(transaction)` on a pooled connection, in one transaction (pqxx::work) or, for a
// single statement, without BEGIN and COMMIT around it (pqxx::nontransaction: the statement is
// its own transaction, two round trips fewer); the database's failures become StorageFailure,
// and a broken connection is dropped from the pool.
template <class Transaction, class Body>
auto PostgresBackendStore::Run(Body body) {
    try {
        PostgresPool::Lease lease = pool_->Acquire();
        try {
            Transaction transaction(*lease);
            if constexpr (std::is_void_v<decltype(body(transaction))>) {
                body(transaction);
                transaction.commit();
            } else {
                auto result = body(transaction);
                transaction.commit();
                return result;
            }
        } catch (const pqxx::broken_connection&) {
            lease.Discard();
            throw;
        } catch (const pqxx::in_doubt_error&) {
            lease.Discard();
            throw;
        }
    } catch (const pqxx::broken_connection& failure) {
        throw StorageFailure(std::string("database connection: ") + failure.what());
    } catch (const pqxx::in_doubt_error& failure) {
        throw StorageFailure(std::string("database commit in doubt: ") + failure.what());
    } catch (const pqxx::failure& failure) {
        throw StorageFailure(failure.what());
    }
}

void PostgresBackendStore::Migrate() {
    Run<Work>([](pqxx::work& work) {
        work.exec_params("SELECT pg_advisory_xact_lock($1)", MigrationLock);
        work.exec0("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        const pqxx::result read = work.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version");
        const int version = read[0][0].as<int>();
        if (version > SchemaVersion)
            throw StorageFailure("the database has schema version " + std::to_string(version) +
                                 ", newer than " + std::to_string(SchemaVersion) +
                                 " of this program; it is left untouched");
        for (int step = version; step < SchemaVersion; ++step) work.exec0(Migrations[step]);
        if (version < SchemaVersion) {
            work.exec0("DELETE FROM schema_version");
            work.exec_params0("INSERT INTO schema_version (version) VALUES ($1)", SchemaVersion);
            // Migrated tables (new, or rewritten) start with fresh planner statistics.
            work.exec0("ANALYZE players, statistics, sessions, counters");
        }
    });
}

int PostgresBackendStore::StoredSchemaVersion() {
    return Run<Single>([](pqxx::transaction_base& work) {
        return work.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0][0].as<int>();
    });
}

std::optional<StoredAccount> PostgresBackendStore::FindOrCreateAccount(
    std::string_view titleId, std::string_view deviceId, const std::optional<std::string>& newPlayerId) {
    return Run<Work>([&](pqxx::work& work) -> std::optional<StoredAccount> {
        pqxx::result found = work.exec_prepared("find_account", S(titleId), S(deviceId));
        if (!found.empty()) return StoredAccount{found[0][0].as<std::string>(), false};
        if (!newPlayerId) return std::nullopt;
        // Another process may create the device's account at the same moment: the unique device
        // key lets one insert win, and the other reads what it made.
        const pqxx::result made = work.exec_prepared("create_account", S(titleId), *newPlayerId, S(deviceId));
        if (made.affected_rows() == 1) return StoredAccount{*newPlayerId, true};
        found = work.exec_prepared("find_account", S(titleId), S(deviceId));
        if (found.empty()) throw StorageFailure("the device's new account could not be read back");
        return StoredAccount{found[0][0].as<std::string>(), false};
    });
}

std::optional<StoredPlayer> PostgresBackendStore::FindPlayer(std::string_view titleId,
                                                             std::string_view playerId) {
    return Run<Single>([&](pqxx::transaction_base& work) -> std::optional<StoredPlayer> {
        const pqxx::result read = work.exec_prepared("find_player", S(titleId), S(playerId));
        if (read.empty()) return std::nullopt;
        StoredPlayer player{S(playerId), std::nullopt};
        if (!read[0][0].is_null()) player.displayName = read[0][0].as<std::string>();
        return player;
    });
}

namespace {

std::string NameKey(std::string_view titleId, std::string_view playerId) {
    std::string key;
    key.reserve(titleId.size() + 1 + playerId.size());
    key.append(titleId).push_back('\n');
    key.append(playerId);
    return key;
}

}  // namespace

std::unordered_map<std::string, std::string> PostgresBackendStore::DisplayNames(
    std::string_view titleId, const std::vector<std::string>& playerIds) {
    std::unordered_map<std::string, std::string> names;
    std::vector<std::string> missing;
    for (const std::string& id : playerIds) {
        if (const auto kept = names_.Find(NameKey(titleId, id))) {
            if (*kept) names.emplace(id, **kept);
        } else {
            missing.push_back(id);
        }
    }
    if (missing.empty()) return names;
    Run<Single>([&](pqxx::transaction_base& work) {
        const pqxx::result read = work.exec_prepared(
            "display_names", S(titleId), ArrayLiteral(missing, [](const std::string& id) { return id; }));
        for (const auto& row : read)
            names.insert_or_assign(row[0].as<std::string>(), row[1].as<std::string>());
    });
    for (const std::string& id : missing) {
        const auto found = names.find(id);
        names_.Put(NameKey(titleId, id),
                   found == names.end() ? std::nullopt : std::optional<std::string>(found->second));
    }
    return names;
}

NameChange PostgresBackendStore::SetDisplayName(std::string_view titleId, std::string_view playerId,
                                                std::string_view name, std::string_view nameKey) {
    // Two processes naming two players alike at the same moment both pass the check; the unique
    // index on the folded name lets one update win and refuses the other.
    struct LostTheRace {};
    try {
        const NameChange change = Run<Work>([&](pqxx::work& work) {
            const pqxx::result holder = work.exec_prepared("name_holder", S(titleId), S(nameKey));
            if (!holder.empty() && holder[0][0].as<std::string>() != playerId) return NameChange::Taken;
            try {
                const pqxx::result written =
                    work.exec_prepared("set_name", S(titleId), S(playerId), S(name), S(nameKey));
                if (written.affected_rows() == 0) return NameChange::NoPlayer;
            } catch (const pqxx::unique_violation&) {
                throw LostTheRace{};
            }
            return NameChange::Set;
        });
        if (change == NameChange::Set) names_.Put(NameKey(titleId, playerId), std::string(name));
        return change;
    } catch (const LostTheRace&) {
        return NameChange::Taken;
    }
}

void PostgresBackendStore::SaveSession(std::string_view ticketHash, const StoredSession& session) {
    Run<Single>([&](pqxx::transaction_base& work) {
        work.exec_prepared("save_session", S(ticketHash), session.titleId, session.playerId,
                           session.expiresAt);
    });
    sessions_.Put(std::string(ticketHash), session);
}

std::optional<StoredSession> PostgresBackendStore::FindSession(std::string_view ticketHash) {
    const std::string key(ticketHash);
    if (auto kept = sessions_.Find(key)) return kept;
    std::optional<StoredSession> found =
        Run<Single>([&](pqxx::transaction_base& work) -> std::optional<StoredSession> {
            const pqxx::result read = work.exec_prepared("find_session", S(ticketHash));
            if (read.empty()) return std::nullopt;
            return StoredSession{read[0][0].as<std::string>(), read[0][1].as<std::string>(),
                                 read[0][2].as<std::int64_t>()};
        });
    // Only sessions that exist are kept: a ticket saved by another process is found at once.
    if (found) sessions_.Put(key, *found);
    return found;
}

void PostgresBackendStore::DeleteSessionsExpiredBy(std::int64_t now) {
    Run<Single>([&](pqxx::transaction_base& work) { work.exec_prepared("delete_sessions", now); });
}

std::vector<StatisticRecord> PostgresBackendStore::Statistics(std::string_view titleId,
                                                              std::string_view playerId) {
    return Run<Single>([&](pqxx::transaction_base& work) {
        std::vector<StatisticRecord> statistics;
        for (const auto& row : work.exec_prepared("statistics", S(titleId), S(playerId)))
            statistics.push_back({row[0].as<std::string>(), row[1].as<int>(), row[2].as<int>()});
        return statistics;
    });
}

std::vector<RaisedStatistic> PostgresBackendStore::RaiseStatistics(std::string_view titleId,
                                                                   std::string_view playerId,
                                                                   const std::vector<StatisticRaise>& raises,
                                                                   bool recordEvent) {
    // The pushes the game makes (one or two statistics of different names) as one statement.
    const auto result = [&](const StatisticRaise& raise, const pqxx::field& sequence,
                            const pqxx::field& found) {
        RaisedStatistic raised{raise.name, raise.value, !sequence.is_null(), 0};
        if (raised.raised)
            raised.sequence = sequence.as<std::int64_t>();
        else if (!found.is_null())
            raised.value = found.as<int>();
        return raised;
    };
    if (raises.size() == 1)
        return Run<Single>([&](pqxx::transaction_base& work) {
            const pqxx::row row = work.exec_prepared1("raise_one", S(titleId), S(playerId), raises[0].name,
                                                      raises[0].value, raises[0].period, recordEvent);
            if (row[3].as<bool>()) throw PlayerBanned("the player is banned from the boards");
            return std::vector<RaisedStatistic>{result(raises[0], row[0], row[1])};
        });
    if (raises.size() == 2 && raises[0].name != raises[1].name)
        return Run<Single>([&](pqxx::transaction_base& work) {
            const pqxx::row row = work.exec_prepared1("raise_two", S(titleId), S(playerId), raises[0].name,
                                                      raises[0].value, raises[0].period, raises[1].name,
                                                      raises[1].value, raises[1].period, recordEvent);
            if (row[5].as<bool>()) throw PlayerBanned("the player is banned from the boards");
            return std::vector<RaisedStatistic>{result(raises[0], row[0], row[1]),
                                                result(raises[1], row[2], row[3])};
        });
    return Run<Work>([&](pqxx::work& work) {
        if (work.exec_prepared1("banned", S(titleId), S(playerId))[0].as<bool>())
            throw PlayerBanned("the player is banned from the boards");
        std::vector<RaisedStatistic> results;
        for (const StatisticRaise& raise : raises) {
            RaisedStatistic result{raise.name, raise.value, false, 0};
            const pqxx::result written =
                work.exec_prepared("raise", S(titleId), S(playerId), raise.name, raise.value, raise.period);
            if (!written.empty()) {
                result.raised = true;
                result.sequence = written[0][0].as<std::int64_t>();
            } else {
                const pqxx::result stored =
                    work.exec_prepared("statistic", S(titleId), S(playerId), raise.name);
                if (!stored.empty()) result.value = stored[0][0].as<int>();
            }
            results.push_back(std::move(result));
        }
        if (recordEvent) work.exec_prepared("count_event", S(titleId), S(playerId));
        return results;
    });
}

int PostgresBackendStore::EventCount(std::string_view titleId, std::string_view playerId) {
    return Run<Single>([&](pqxx::transaction_base& work) {
        const pqxx::result read = work.exec_prepared("event_count", S(titleId), S(playerId));
        return read.empty() ? 0 : read[0][0].as<int>();
    });
}

void PostgresBackendStore::Submit(const BoardKey& board, std::string_view playerId, int value,
                                  std::int64_t sequence) {
    Run<Single>([&](pqxx::transaction_base& work) {
        work.exec_prepared("submit", board.titleId, S(playerId), board.statistic, value, board.period,
                           sequence);
    });
}

std::vector<BoardRow> PostgresBackendStore::Range(const BoardKey& board, int offset, int limit) {
    return Run<Single>([&](pqxx::transaction_base& work) {
        std::vector<BoardRow> rows;
        for (const auto& row :
             work.exec_prepared("range", board.titleId, board.statistic, board.period, limit, offset))
            rows.push_back({row[0].as<std::string>(), row[1].as<int>()});
        return rows;
    });
}

std::optional<std::int64_t> PostgresBackendStore::RankOf(const BoardKey& board, std::string_view playerId) {
    return Run<Single>([&](pqxx::transaction_base& work) -> std::optional<std::int64_t> {
        const pqxx::result read =
            work.exec_prepared("rank", board.titleId, S(playerId), board.statistic, board.period);
        if (read.empty()) return std::nullopt;
        return read[0][0].as<std::int64_t>();
    });
}

std::int64_t PostgresBackendStore::Size(const BoardKey& board) {
    return Run<Single>([&](pqxx::transaction_base& work) {
        return work.exec_prepared("size", board.titleId, board.statistic, board.period)[0][0]
            .as<std::int64_t>();
    });
}

std::int64_t PostgresBackendStore::BoardsGeneration() {
    const std::int64_t generation = Run<Single>([](pqxx::transaction_base& work) {
        const pqxx::result read = work.exec_prepared("generation");
        return read.empty() ? std::int64_t{0} : read[0][0].as<std::int64_t>();
    });
    generation_.Put({}, generation);
    return generation;
}

std::int64_t PostgresBackendStore::InvalidateBoards() {
    const std::int64_t generation = Run<Single>([](pqxx::transaction_base& work) {
        return work.exec_prepared("invalidate")[0][0].as<std::int64_t>();
    });
    generation_.Put({}, generation);
    return generation;
}

std::int64_t PostgresBackendStore::RecentBoardsGeneration() {
    if (const auto kept = generation_.Find({})) return *kept;
    return BoardsGeneration();
}

void PostgresBackendStore::ForEachStatistic(
    std::size_t batch, const std::function<void(const std::vector<StatisticRow>&)>& each) {
    std::string title, player, name;  // where the next batch starts (keyset paging on the primary key)
    for (;;) {
        std::vector<StatisticRow> rows = Run<Single>([&](pqxx::transaction_base& work) {
            std::vector<StatisticRow> read;
            for (const auto& row : work.exec_prepared("statistics_after", title, player, name,
                                                      static_cast<std::int64_t>(batch)))
                read.push_back({{row[0].as<std::string>(), row[2].as<std::string>(), row[4].as<int>()},
                                row[1].as<std::string>(),
                                row[3].as<int>(),
                                row[5].as<std::int64_t>()});
            return read;
        });
        if (rows.empty()) return;
        each(rows);
        title = rows.back().board.titleId;
        player = rows.back().playerId;
        name = rows.back().board.statistic;
        if (rows.size() < batch) return;
    }
}

void PostgresBackendStore::Analyze() {
    Run<Work>([](pqxx::work& work) { work.exec0("ANALYZE players, statistics, sessions, counters"); });
}

std::string_view PostgresBackendStore::StatementText(std::string_view name) {
    for (const Statement& statement : Statements)
        if (name == statement.name) return statement.sql;
    return {};
}

void PostgresBackendStore::Seed(std::string_view titleId, std::string_view allTimeStatistic,
                                const std::vector<SeedPlayer>& players) {
    Run<Work>([&](pqxx::work& work) {
        work.exec_prepared(
            "seed_players", S(titleId),
            ArrayLiteral(players, [](const SeedPlayer& p) -> const std::string& { return p.playerId; }),
            ArrayLiteral(players, [](const SeedPlayer& p) -> const std::string& { return p.deviceId; }),
            ArrayLiteral(players, [](const SeedPlayer& p) -> const std::string& { return p.displayName; }));
        std::string values = "{";
        for (const SeedPlayer& p : players) {
            if (values.size() > 1) values += ',';
            values += std::to_string(p.allTime);
        }
        values += "}";
        work.exec_prepared(
            "seed_statistics", S(titleId), S(allTimeStatistic),
            ArrayLiteral(players, [](const SeedPlayer& p) -> const std::string& { return p.playerId; }),
            values);
    });
}

// Operators' reads and corrections (rare: plain statements rather than prepared ones), each
// change one transaction.

namespace {

std::vector<StatisticEntry> Entries(const pqxx::result& rows) {
    std::vector<StatisticEntry> entries;
    for (const auto& row : rows)
        entries.push_back(
            {row[0].as<std::string>(), row[1].as<int>(), row[2].as<int>(), row[3].as<std::int64_t>()});
    return entries;
}

std::optional<PlayerSummary> ReadSummary(pqxx::transaction_base& work, std::string_view titleId,
                                         std::string_view playerId) {
    const pqxx::result read =
        work.exec_params("SELECT display_name, banned FROM players WHERE title_id = $1 AND player_id = $2",
                         S(titleId), S(playerId));
    if (read.empty()) return std::nullopt;
    PlayerSummary player{S(playerId), std::nullopt, read[0][1].as<bool>(), {}};
    if (!read[0][0].is_null()) player.displayName = read[0][0].as<std::string>();
    player.statistics = Entries(work.exec_params(
        player.banned ? "SELECT name, value, period, sequence FROM banned_statistics WHERE title_id = $1"
                        " AND player_id = $2 ORDER BY name"
                      : "SELECT name, value, period, sequence FROM statistics WHERE title_id = $1"
                        " AND player_id = $2 ORDER BY name",
        S(titleId), S(playerId)));
    return player;
}

}  // namespace

std::vector<PlayerSummary> PostgresBackendStore::ListPlayers(std::string_view titleId,
                                                             std::string_view afterId, int limit) {
    return Run<Work>([&](pqxx::work& work) {
        std::vector<PlayerSummary> players;
        for (const auto& row : work.exec_params("SELECT player_id FROM players WHERE title_id = $1 AND"
                                                " player_id > $2 ORDER BY player_id LIMIT $3",
                                                S(titleId), S(afterId), limit))
            if (auto player = ReadSummary(work, titleId, row[0].as<std::string>()))
                players.push_back(std::move(*player));
        return players;
    });
}

std::vector<PlayerSummary> PostgresBackendStore::FindPlayers(std::string_view titleId, std::string_view text,
                                                             std::string_view foldedText, int limit) {
    return Run<Work>([&](pqxx::work& work) {
        std::vector<PlayerSummary> players;
        if (auto exact = ReadSummary(work, titleId, text)) players.push_back(std::move(*exact));
        // strpos, not LIKE: the text is matched as it stands, '%' and '_' included.
        for (const auto& row : work.exec_params(
                 "SELECT player_id FROM players WHERE title_id = $1 AND strpos(display_name_key, $2) > 0"
                 " AND player_id <> $3 ORDER BY display_name_key LIMIT $4",
                 S(titleId), S(foldedText), S(text), limit)) {
            if (static_cast<int>(players.size()) >= limit) break;
            if (auto player = ReadSummary(work, titleId, row[0].as<std::string>()))
                players.push_back(std::move(*player));
        }
        return players;
    });
}

std::optional<PlayerSummary> PostgresBackendStore::Player(std::string_view titleId,
                                                          std::string_view playerId) {
    return Run<Work>([&](pqxx::work& work) { return ReadSummary(work, titleId, playerId); });
}

std::optional<std::string> PostgresBackendStore::PlayerNamed(std::string_view titleId,
                                                             std::string_view nameKey) {
    return Run<Single>([&](pqxx::transaction_base& work) -> std::optional<std::string> {
        const pqxx::result read = work.exec_prepared("name_holder", S(titleId), S(nameKey));
        if (read.empty()) return std::nullopt;
        return read[0][0].as<std::string>();
    });
}

bool PostgresBackendStore::SetBanned(std::string_view titleId, std::string_view playerId, bool banned,
                                     std::vector<StatisticEntry>& moved) {
    moved.clear();
    return Run<Work>([&](pqxx::work& work) {
        // The rows in the order a push takes them (its statistics by name, then its player's row
        // for the event count), so that a push under way and the ban never wait on each other.
        work.exec_params(
            "SELECT 1 FROM statistics WHERE title_id = $1 AND player_id = $2 ORDER BY name FOR UPDATE",
            S(titleId), S(playerId));
        const pqxx::result locked = work.exec_params(
            "UPDATE players SET banned = $3 WHERE title_id = $1 AND player_id = $2 RETURNING 1", S(titleId),
            S(playerId), banned);
        if (locked.empty()) return false;
        if (banned) {
            moved = Entries(work.exec_params(
                "WITH gone AS (DELETE FROM statistics WHERE title_id = $1 AND player_id = $2 RETURNING *),"
                " kept AS (INSERT INTO banned_statistics SELECT title_id, player_id, name, value, period,"
                " sequence FROM gone ON CONFLICT (title_id, player_id, name) DO UPDATE SET value = "
                "excluded.value,"
                " period = excluded.period, sequence = excluded.sequence)"
                " SELECT name, value, period, sequence FROM gone ORDER BY name",
                S(titleId), S(playerId)));
        } else {
            moved = Entries(work.exec_params(
                "WITH back AS (DELETE FROM banned_statistics WHERE title_id = $1 AND player_id = $2 "
                "RETURNING *),"
                " put AS (INSERT INTO statistics SELECT title_id, player_id, name, value, period, sequence"
                " FROM back ON CONFLICT (title_id, player_id, name) DO NOTHING)"
                " SELECT name, value, period, sequence FROM back ORDER BY name",
                S(titleId), S(playerId)));
        }
        return true;
    });
}

std::optional<StatisticEntry> PostgresBackendStore::RemoveStatistic(std::string_view titleId,
                                                                    std::string_view playerId,
                                                                    std::string_view name, int period) {
    return Run<Work>([&](pqxx::work& work) -> std::optional<StatisticEntry> {
        const std::vector<StatisticEntry> removed = Entries(work.exec_params(
            "DELETE FROM statistics WHERE title_id = $1 AND player_id = $2 AND name = $3 AND period = $4"
            " RETURNING name, value, period, sequence",
            S(titleId), S(playerId), S(name), period));
        if (removed.empty()) return std::nullopt;
        return removed.front();
    });
}

std::optional<StatisticEntry> PostgresBackendStore::ResetStatistic(std::string_view titleId,
                                                                   std::string_view playerId,
                                                                   std::string_view name, int period,
                                                                   int value) {
    return Run<Work>([&](pqxx::work& work) -> std::optional<StatisticEntry> {
        const std::vector<StatisticEntry> written = Entries(work.exec_params(
            "UPDATE statistics SET value = $5, sequence = nextval('statistic_sequence') WHERE title_id = $1"
            " AND player_id = $2 AND name = $3 AND period = $4 RETURNING name, value, period, sequence",
            S(titleId), S(playerId), S(name), period, value));
        if (written.empty()) return std::nullopt;
        return written.front();
    });
}

std::optional<StatisticEntry> PostgresBackendStore::Statistic(std::string_view titleId,
                                                              std::string_view playerId,
                                                              std::string_view name) {
    return Run<Single>([&](pqxx::transaction_base& work) -> std::optional<StatisticEntry> {
        const std::vector<StatisticEntry> read = Entries(work.exec_params(
            "SELECT name, value, period, sequence FROM statistics WHERE title_id = $1 AND player_id = $2"
            " AND name = $3",
            S(titleId), S(playerId), S(name)));
        if (read.empty()) return std::nullopt;
        return read.front();
    });
}

void PostgresBackendStore::AppendAudit(const AuditEntry& entry) {
    Run<Single>([&](pqxx::transaction_base& work) {
        work.exec_params0("INSERT INTO admin_audit (time, line) VALUES ($1, $2)", entry.time, entry.line);
    });
}

std::vector<AuditEntry> PostgresBackendStore::AuditEntries(int limit) {
    return Run<Single>([&](pqxx::transaction_base& work) {
        std::vector<AuditEntry> entries;
        for (const auto& row : work.exec_params(
                 "SELECT time, line FROM (SELECT id, time, line FROM admin_audit ORDER BY id DESC"
                 " LIMIT $1) newest ORDER BY id",
                 limit))
            entries.push_back({row[0].as<std::string>(), row[1].as<std::string>()});
        return entries;
    });
}

}  // namespace Stores
