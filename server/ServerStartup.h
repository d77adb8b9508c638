#pragma once
// racer-server's start-up: the store the options name opened and checked, or the reason it
// cannot serve. Nothing here listens yet.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ServerOptions.h"
#include "redis/BoardsHealer.h"
#include "redis/RedisConnection.h"

namespace Backend {
class BackendService;
}
namespace Stores {
class RedisLeaderboardStore;
class PostgresBackendStore;
}  // namespace Stores

namespace Server {

// The mark in an SQLite file's header (PRAGMA application_id) that says it is racer-server's
// database: "RSRV".
inline constexpr std::int32_t ServerApplicationId = 0x52535256;

// Whether the SQLite file at `file` may become or stay the server's database. A file that does
// not exist yet, an empty one, one marked as the server's, or an unmarked one that holds exactly
// the server's tables (written before the mark existed) passes; a file that is not SQLite, is
// damaged (SQLite's integrity check), holds another program's tables or carries another mark
// is refused with the reason, and is never written to. `needsMark`: it passes without the mark
// (new, empty or written before the mark), which MarkServerDatabase then writes.
// `integrity`: false leaves out the integrity check, which reads the whole file (for the admin
// commands, which meet a damaged page as an error of their own).
std::optional<std::string> CheckServerDatabase(const std::filesystem::path& file, bool& needsMark,
                                               bool integrity = true);
// Writes the server's mark into its database; the reason when it cannot.
std::optional<std::string> MarkServerDatabase(const std::filesystem::path& file);

struct Started {
    std::shared_ptr<Backend::BackendService> service;
    std::shared_ptr<Stores::RedisLeaderboardStore> redisBoards;
    std::shared_ptr<Stores::PostgresBackendStore> truth;  // on PostgreSQL
    Stores::RedisAddress redis;
    std::optional<int> exitNow;  // --rebuild-boards ran: exit with this
};

// The boards' healer as the options set it.
Stores::BoardsHealer::Options HealOptions(const ServerConfig& config);

// The service's clock as the options set it (--clock-file); empty for the system clock.
std::function<std::chrono::system_clock::time_point()> ServiceClock(const ServerConfig& config);

// The PostgreSQL store of --db postgres:URL (its password from --db-password-file), with
// `connections` pooled, and the Redis address of --boards (its password from
// --boards-password-file) in `redis`; none, with `error` saying why.
std::shared_ptr<Stores::PostgresBackendStore> OpenPostgres(const ServerConfig& config,
                                                           std::size_t connections,
                                                           Stores::RedisAddress& redis, std::string& error);

// Opens the store and the boards; refused: `error` says why (exit 1).
std::optional<Started> StartUp(const ServerConfig& config, std::string& error);

}  // namespace Server
