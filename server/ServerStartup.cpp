#include "ServerStartup.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <thread>

#include "postgres/PostgresBackendStore.h"
#include "redis/BoardsHealer.h"
#include "redis/RedisLeaderboardStore.h"
#include "redis/RedisLock.h"
#include "service/SqliteBackend.h"
#include "sqlite/SqliteDatabase.h"
#include "sqlite/SqliteError.h"
#include "sqlite/SqliteStatement.h"

namespace Server {

namespace {

// The mark of the game's own save files ("RACE"): named in the refusal, since a player's save
// is the file most likely to be given by mistake.
constexpr std::int64_t GameSaveApplicationId = 0x52414345;

// The tables of the server's database, in each layout it has had.
const std::set<std::string> ServerTables[] = {
    {"players", "statistics", "counters"},
    {"players", "statistics", "counters", "sessions"},
    {"players", "statistics", "counters", "sessions", "board_sizes", "board_counts"},
    {"players", "statistics", "counters", "sessions", "board_sizes", "board_counts", "banned_statistics",
     "admin_audit"},
};

// The time in a file (seconds since 1970, UTC), read at every use; the system clock while the
// file holds none. For tests that move the server's clock.
Backend::BackendService::Clock FileClock(std::string file) {
    return [file]() {
        std::ifstream in(file);
        long long seconds = 0;
        if (in >> seconds) return std::chrono::system_clock::time_point{std::chrono::seconds{seconds}};
        return std::chrono::system_clock::now();
    };
}

// --rebuild-boards: the copy made at once, under the same lock as the servers' own rebuilds (a
// rebuild running elsewhere is waited for); the exit status says whether the copy is trusted.
int RebuildBoards(Stores::RedisLeaderboardStore& boards, const Stores::BoardsHealer::Options& heal) {
    try {
        Stores::RedisLock lock(boards.address(), boards.RebuildLockKey(), heal.lockExpiry);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes{10};
        bool told = false;
        while (!lock.TryAcquire()) {
            if (std::chrono::steady_clock::now() > giveUp) {
                std::cerr << "racer-server: another server has been rebuilding the boards for 10 minutes; "
                             "try again later\n";
                return 1;
            }
            if (!told) std::printf("racer-server: another server is rebuilding the boards; waiting for it\n");
            std::fflush(stdout);
            told = true;
            std::this_thread::sleep_for(std::chrono::milliseconds{200});
        }
        Stores::RedisLeaderboardStore::RebuildPlan plan;
        plan.batch = heal.batch;
        plan.afterBatch = [&lock] {
            if (!lock.Held())
                throw Stores::RebuildAbandoned("the rebuild lock expired before the rebuild ended");
        };
        const auto report = boards.Rebuild(lock, plan);
        std::printf("racer-server: copied %lld board rows into Redis at %s%s\n",
                    static_cast<long long>(report.rows), boards.address().Text().c_str(),
                    report.trusted ? "" : "; a write failed meanwhile, so run it again");
        return report.trusted ? 0 : 1;
    } catch (const std::exception& failure) {
        std::cerr << "racer-server: the boards could not be rebuilt: "
                  << Stores::WithoutPassword(failure.what()) << "\n";
        return 1;
    }
}

}  // namespace

Stores::BoardsHealer::Options HealOptions(const ServerConfig& config) {
    Stores::BoardsHealer::Options heal;
    heal.batch = static_cast<std::size_t>(config.rebuildBatch);
    heal.interval = std::chrono::milliseconds{static_cast<long long>(config.healEvery * 1000)};
    heal.lockExpiry = std::chrono::milliseconds{static_cast<long long>(config.healLockSeconds * 1000)};
    heal.pauseAfterBatch = std::chrono::milliseconds{config.rebuildPauseMs};
    return heal;
}

namespace {

std::optional<std::string> CheckSqliteFile(const std::filesystem::path& file, bool& needsMark) {
    needsMark = false;
    if (file == ":memory:") return std::nullopt;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return "its folder " + folder.string() + " does not exist (it is not made for you: check the path)";
    return CheckServerDatabase(file, needsMark);
}

}  // namespace

std::optional<std::string> CheckServerDatabase(const std::filesystem::path& file, bool& needsMark,
                                               bool integrity) {
    needsMark = false;
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) {
        needsMark = true;  // a new database, made by the store and then marked
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) return std::string("it is not a file");
    if (std::filesystem::file_size(file, error) == 0) {
        needsMark = true;
        return std::nullopt;
    }
    try {
        Engine::SqliteDatabase database(file, Engine::SqliteDatabase::Access::ReadOnly);
        Engine::SqliteStatement mark(database, "PRAGMA application_id");
        const std::int64_t id = mark.Step() ? mark.Int(0) : 0;
        if (id == GameSaveApplicationId)
            return std::string(
                "it is the game's save file (player data), not the server's database; left untouched");
        if (id != 0 && id != ServerApplicationId)
            return "it is another program's SQLite file (application_id " + std::to_string(id) +
                   "), perhaps a game's save; left untouched";
        if (id == 0) {
            std::set<std::string> tables;
            Engine::SqliteStatement list(
                database,
                "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                "'sqlite_%'");
            while (list.Step()) tables.insert(list.Text(0));
            const bool server =
                std::find(std::begin(ServerTables), std::end(ServerTables), tables) != std::end(ServerTables);
            if (!tables.empty() && !server)
                return std::string(
                    "it is an SQLite file with tables that are not the server's; left untouched");
            needsMark = true;
        }
        const std::string verdict = integrity ? database.IntegrityCheck() : std::string("ok");
        if (verdict != "ok")
            return "it is damaged (integrity check: " + verdict.substr(0, 200) + "); left untouched";
    } catch (const Engine::SqliteError& failure) {
        return std::string("it is not a usable SQLite database (") + failure.what() + "); left untouched";
    }
    return std::nullopt;
}

std::optional<std::string> MarkServerDatabase(const std::filesystem::path& file) {
    try {
        Engine::SqliteDatabase database(file, Engine::SqliteDatabase::Access::ReadWriteCreate);
        database.Execute("PRAGMA busy_timeout = 5000");
        database.Execute(("PRAGMA application_id = " + std::to_string(ServerApplicationId)).c_str());
    } catch (const Engine::SqliteError& failure) {
        return std::string(failure.what());
    }
    return std::nullopt;
}

Backend::BackendService::Clock ServiceClock(const ServerConfig& config) {
    if (config.clockFile.empty()) return {};
    return FileClock(config.clockFile);
}

std::shared_ptr<Stores::PostgresBackendStore> OpenPostgres(const ServerConfig& config,
                                                           std::size_t connections,
                                                           Stores::RedisAddress& redis, std::string& error) {
    std::string url = config.database.substr(std::string_view("postgres:").size());
    if (!config.databasePasswordFile.empty()) {
        const std::optional<std::string> password = ReadSecretFile(config.databasePasswordFile);
        if (!password) {
            error =
                "the database password file " + config.databasePasswordFile + " cannot be read or is empty";
            return nullptr;
        }
        url = WithDatabasePassword(url, *password);
    }
    if (!config.boards.empty() && !Stores::ParseRedisUrl(config.boards, redis)) {
        error = "--boards must be redis://HOST:PORT or redis://USER:PASSWORD@HOST:PORT";
        return nullptr;
    }
    if (!config.boardsPasswordFile.empty()) {
        const std::optional<std::string> password = ReadSecretFile(config.boardsPasswordFile);
        if (!password) {
            error = "the Redis password file " + config.boardsPasswordFile + " cannot be read or is empty";
            return nullptr;
        }
        redis.password = *password;
    }
    std::string failure;
    std::shared_ptr<Stores::PostgresBackendStore> store =
        Stores::PostgresBackendStore::Open(url, connections,
                                           config.sync == "full" ? Stores::PostgresBackendStore::Sync::Full
                                                                 : Stores::PostgresBackendStore::Sync::Normal,
                                           failure);
    if (!store)
        error = "the database " + Stores::WithoutPassword(url) + " is unusable (" +
                Stores::WithoutPassword(failure) + ")";
    return store;
}

std::optional<Started> StartUp(const ServerConfig& config, std::string& error) {
    Backend::BackendService::Options serviceOptions;
    serviceOptions.titles = {config.titles.begin(), config.titles.end()};
    serviceOptions.sessionLifetime = std::chrono::hours{24 * config.sessionDays};
    serviceOptions.clock = ServiceClock(config);
    const auto heal = HealOptions(config);
    Started started;

    constexpr std::string_view sqlite = "sqlite:";
    if (config.database.rfind(sqlite, 0) == 0) {
        const std::filesystem::path file = config.database.substr(sqlite.size());
        bool needsMark = false;
        if (auto refused = CheckSqliteFile(file, needsMark)) {
            error = "the database " + file.string() + " cannot be used: " + *refused;
            return std::nullopt;
        }
        started.service =
            Backend::OpenSqliteBackend(file, std::move(serviceOptions),
                                       config.sync == "full" ? Backend::SqliteBackendStore::Sync::Full
                                                             : Backend::SqliteBackendStore::Sync::Normal);
        if (!started.service->IsAvailable()) {
            error = "the database " + file.string() + " cannot be opened";
            return std::nullopt;
        }
        if (needsMark && file != ":memory:") {
            if (auto failed = MarkServerDatabase(file)) {
                error = "the database " + file.string() + " cannot be marked as the server's: " + *failed;
                return std::nullopt;
            }
        }
        return started;
    }

    std::shared_ptr<Stores::PostgresBackendStore> store =
        OpenPostgres(config, static_cast<std::size_t>(config.threads) + 1, started.redis, error);
    if (!store) return std::nullopt;
    started.truth = store;
    std::shared_ptr<Backend::LeaderboardStore> boardStore = store;
    if (!config.boards.empty()) {
        started.redisBoards = std::make_shared<Stores::RedisLeaderboardStore>(
            started.redis, store, serviceOptions.clock, static_cast<std::size_t>(config.threads));
        if (config.rebuildBoards) {
            started.exitNow = RebuildBoards(*started.redisBoards, heal);
            return started;
        }
        if (!started.redisBoards->Trusted())
            std::printf(config.healEvery > 0
                            ? "racer-server: the boards in Redis at %s are not current; they are read "
                              "from PostgreSQL while they are rebuilt\n"
                            : "racer-server: the boards in Redis at %s are not current; they are read "
                              "from PostgreSQL until racer-server --rebuild-boards copies them\n",
                        started.redis.Text().c_str());
        boardStore = started.redisBoards;
    }
    started.service = std::make_shared<Backend::BackendService>(store, boardStore, std::move(serviceOptions));
    return started;
}

}  // namespace Server
