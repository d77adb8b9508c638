/*
 * Fills a SQLite or PostgreSQL store with generated players and hands back the active ones with
 * their session tickets, and copies PostgreSQL's boards into Redis. Seed picks the store by the
 * prefix of the database string; both paths draw their players from the same generator, so one
 * plan gives the same ids, names and values in either store. Tickets reach the store only as
 * hashes, so the returned list is where the plain ones are kept. CopyBoardsToRedis reads what Seed
 * has written and has to run after it.
 */
#include "Seeding.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "postgres/PostgresBackendStore.h"
#include "redis/RedisLeaderboardStore.h"
#include "service/BackendService.h"
#include "sqlite/SqliteDatabase.h"
#include "sqlite/SqliteStatement.h"
#include "storage/SqliteBackendStore.h"

namespace Load {

namespace {

constexpr std::string_view SqlitePrefix = "sqlite:";
constexpr std::string_view PostgresPrefix = "postgres:";
constexpr const char* AllTime = "AllTimeLeaderboard";

struct Generated {
    std::string playerId, deviceId, name;
    int value;
};

// The i-th player: an id of 16 hex digits as the service makes them, a unique name, a value
// spread over the first million.
Generated Player(std::int64_t i, std::mt19937_64& random) {
    // Sixteen digits and the closing zero. Multiplying by an odd number modulo 2^64 and the XOR
    // are both one-to-one, so two different values of i cannot give the same id.
    char id[17];
    std::snprintf(id, sizeof id, "%016llx",
                  static_cast<unsigned long long>(i) * 0x9E3779B97F4A7C15ULL ^ 0x5bd1e995ULL);
    // One draw for each player, in the order of i: skipping or adding a draw would change the
    // values of the players after it.
    return {id, "load-device-" + std::to_string(i), "Load " + std::to_string(i),
            static_cast<int>(random() % 1000000)};
}

std::int64_t SessionExpiry() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               (std::chrono::system_clock::now() + std::chrono::hours{24}).time_since_epoch())
        .count();
}

std::vector<LoadPlayer> SeedSqlite(const std::string& file, const SeedPlan& plan) {
    {
        // This block creates the tables through the service's own store class, so the raw INSERT
        // statements below find them in place.
        std::string error;
        if (!Backend::SqliteBackendStore::Open(file, error))  // the schema, at its current version
            throw std::runtime_error("the database " + file + " cannot be opened: " + error);
    }
    Engine::SqliteDatabase database(file, Engine::SqliteDatabase::Access::ReadWriteCreate);
    // SQLite no longer waits for the disk on this connection, which speeds up the bulk write; a
    // power cut meanwhile could damage the file. The setting is not stored in the file.
    database.Execute("PRAGMA synchronous=OFF");
    std::mt19937_64 random(plan.seed);
    std::vector<LoadPlayer> active;
    // One transaction around all the rows spares a commit for each INSERT.
    Engine::SqliteTransaction transaction(database);
    Engine::SqliteStatement player(
        database,
        "INSERT OR IGNORE INTO players (title_id, player_id, device_id, display_name,"
        " display_name_key) VALUES (?1, ?2, ?3, ?4, lower(?4))");
    Engine::SqliteStatement statistic(
        database,
        "INSERT OR IGNORE INTO statistics (title_id, player_id, name, value, period,"
        " sequence) VALUES (?1, ?2, ?3, ?4, 0, ?5)");
    Engine::SqliteStatement session(
        database,
        "INSERT OR REPLACE INTO sessions (ticket_hash, title_id, player_id, expires_at)"
        " VALUES (?1, ?2, ?3, ?4)");
    const std::int64_t expiry = SessionExpiry();
    for (std::int64_t i = 0; i < plan.count; ++i) {
        const Generated p = Player(i, random);
        player.Bind(1, plan.titleId).Bind(2, p.playerId).Bind(3, p.deviceId).Bind(4, p.name).Run();
        // SQLite refuses new bindings on a statement that has run until it is reset.
        player.Reset();
        statistic.Bind(1, plan.titleId).Bind(2, p.playerId).Bind(3, AllTime).Bind(4, std::int64_t{p.value});
        // The first player gets sequence 1, the third 3, so the rows have distinct sequences in
        // seeding order.
        statistic.Bind(5, i + 1).Run();
        statistic.Reset();
        if (i < plan.active) {
            const std::string ticket = Backend::BackendService::NewTicket();
            session.Bind(1, Backend::BackendService::TicketHash(ticket))
                .Bind(2, plan.titleId)
                .Bind(3, p.playerId);
            session.Bind(4, expiry).Run();
            session.Reset();
            active.push_back({p.playerId, ticket, p.value});
        }
    }
    // Brings the stored counter up to the highest seeded sequence: after 100000 players on an
    // empty store it is 100000. ON CONFLICT covers a counter row that already exists.
    database.Execute(
        "INSERT INTO counters (name, value) VALUES ('sequence', (SELECT MAX(sequence) FROM statistics))"
        " ON CONFLICT (name) DO UPDATE SET value = excluded.value");
    transaction.Commit();
    return active;
}

std::vector<LoadPlayer> SeedPostgres(const std::string& url, const SeedPlan& plan) {
    std::string error;
    auto store =
        Stores::PostgresBackendStore::Open(url, 1, Stores::PostgresBackendStore::Sync::Normal, error);
    if (!store) throw std::runtime_error("the database cannot be opened: " + error);
    std::mt19937_64 random(plan.seed);
    std::vector<LoadPlayer> active;
    std::vector<Stores::PostgresBackendStore::SeedPlayer> batch;
    const std::int64_t expiry = SessionExpiry();
    for (std::int64_t i = 0; i < plan.count; ++i) {
        const Generated p = Player(i, random);
        batch.push_back({p.playerId, p.deviceId, p.name, p.value});
        if (i < plan.active) {
            const std::string ticket = Backend::BackendService::NewTicket();
            active.push_back({p.playerId, ticket, p.value});
        }
        // The second condition sends the last, partly filled batch: 25000 players go out as 10000,
        // 10000 and 5000.
        if (batch.size() == 10000 || i + 1 == plan.count) {
            store->Seed(plan.titleId, AllTime, batch);
            batch.clear();
        }
    }
    // Sessions are saved after the loop, when the batches with their players have been written.
    for (const LoadPlayer& p : active)
        store->SaveSession(Backend::BackendService::TicketHash(p.ticket), {plan.titleId, p.playerId, expiry});
    store->Analyze();  // the planner sees the seeded boards before the first request
    return active;
}

}  // namespace

std::vector<LoadPlayer> Seed(const std::string& database, const SeedPlan& plan) {
    // rfind with position 0 tests only the start of the string; "sqlite:/tmp/a.db" passes
    // "/tmp/a.db" on.
    if (database.rfind(SqlitePrefix, 0) == 0) return SeedSqlite(database.substr(SqlitePrefix.size()), plan);
    if (database.rfind(PostgresPrefix, 0) == 0)
        return SeedPostgres(database.substr(PostgresPrefix.size()), plan);
    throw std::runtime_error("--db must be sqlite:PATH or postgres:URL");
}

std::int64_t CopyBoardsToRedis(const std::string& database, const std::string& boards) {
    Stores::RedisAddress address;
    if (!Stores::ParseRedisUrl(boards, address))
        throw std::runtime_error("--boards must be redis://HOST:PORT");
    std::string error;
    // The prefix is cut off by length without a check, so the caller must pass a postgres: string,
    // as ParseOptions ensures when boards are given.
    auto store = std::shared_ptr<Stores::PostgresBackendStore>(Stores::PostgresBackendStore::Open(
        database.substr(PostgresPrefix.size()), 1, Stores::PostgresBackendStore::Sync::Normal, error));
    if (!store) throw std::runtime_error("the database cannot be opened: " + error);
    Stores::RedisLeaderboardStore copy(address, store);
    const auto report = copy.Rebuild();
    if (!report.trusted) throw std::runtime_error("the boards changed while they were copied");
    return report.rows;
}

}  // namespace Load
