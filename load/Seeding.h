#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Load {

// A seeded player, as the load's clients know it: its id, its session ticket (for the active
// ones) and the all-time value it holds.
struct LoadPlayer {
    std::string playerId;
    std::string ticket;
    int value = 0;
};

// The players of a run: `count` accounts with names and all-time values written straight into
// the store (far faster than through the servers), and sessions for the first `active` of them,
// which the timed part plays. Deterministic for a seed.
struct SeedPlan {
    std::string titleId = "VRACER";
    std::int64_t count = 100000;
    std::int64_t active = 10000;
    std::uint64_t seed = 1;
};

// Seeds a SQLite file (`sqlite:PATH`) or a PostgreSQL database (`postgres:URL`) and returns the
// active players; throws std::runtime_error with the reason when the store cannot be written.
std::vector<LoadPlayer> Seed(const std::string& database, const SeedPlan& plan);

// PostgreSQL's boards copied into Redis, so the servers read them there; the rows copied.
std::int64_t CopyBoardsToRedis(const std::string& database, const std::string& boards);

}  // namespace Load
