// The board order packed into Redis scores and members, a board holding a value the packing
// cannot hold, which must be answered from PostgreSQL in the right order, and the window around a
// player read from the copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "postgres/PostgresBackendStore.h"
#include "redis/RedisConnection.h"
#include "redis/RedisLeaderboardStore.h"
#include "service/BackendService.h"
#include "support/BackendEngines.h"

using Stores::RedisLeaderboardStore;

namespace {

// Checks that a leaderboard copied into Redis gives the order and the windows of the PostgreSQL
// board behind it. The first tests call static functions of RedisLeaderboardStore and need no
// server: scores must fall on the way down the board, members must sort in reverse of the player
// ids, and weekly sets must get the right expiry. The later tests get both stores from
// OpenCopiedBoards, write scores through BackendService, and compare what is read back. They skip
// when an engine is not available and return early when the copy could not be opened, as that
// failure is already reported.
TEST(RedisBoardOrder, ScoresFollowTheBoardOrderToTheEndsOfTheirRange) {
    // Values run from 0 to 4194303 (22 bits) and sequences from 0 to 2147483647 (31 bits).
    // Together that is 53 bits, as many as a double, the type of a Redis score, holds exactly.
    constexpr int maxValue = (1 << 22) - 1;
    constexpr std::int64_t maxSequence = (std::int64_t{1} << 31) - 1;
    // In board order: higher value first, then the earlier change.
    const std::vector<std::pair<int, std::int64_t>> order = {
        {maxValue, 0}, {maxValue, 1}, {maxValue, maxSequence}, {maxValue - 1, 0}, {1000, 5}, {1000, 6},
        {1, 0},        {0, 0},        {0, maxSequence - 1},    {0, maxSequence},
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto score = RedisLeaderboardStore::PackScore(order[i].first, order[i].second);
        ASSERT_TRUE(score) << i;
        // The value must come back from the score alone, whatever the sequence, even where both
        // stand at the ends of their ranges.
        EXPECT_EQ(RedisLeaderboardStore::UnpackValue(*score), order[i].first) << i;
        if (i > 0) {
            // Strictly less, not equal: 1000 at sequence 6 must score below 1000 at sequence 5.
            // Two equal scores would leave the order to the members, and so to the player ids
            // instead of the time of the change.
            EXPECT_LT(*score, *RedisLeaderboardStore::PackScore(order[i - 1].first, order[i - 1].second))
                << i;
        }
    }
    // One step outside a range gives no score at all. Wrapped or cut values would land among valid
    // scores and put a player in the wrong place.
    for (const auto& [value, sequence] : std::vector<std::pair<int, std::int64_t>>{
             {maxValue + 1, 0}, {2147483647, 0}, {-1, 0}, {0, maxSequence + 1}, {0, -1}})
        EXPECT_FALSE(RedisLeaderboardStore::PackScore(value, sequence)) << value << " " << sequence;
}

TEST(RedisBoardOrder, MembersInReverseOrderAreThePlayerIdsAscending) {
    // Ids that are prefixes of others are the hard case. Ascending order wants a, ab, abc, so in
    // descending member order the shorter id needs the greater member, which the plain ids would
    // not give.
    std::vector<std::string> ids = {"b", "ab", "abc", "a", "0f", "ff", "00"};
    std::vector<std::string> members;
    for (const std::string& id : ids) {
        members.push_back(RedisLeaderboardStore::Member(id));
        EXPECT_EQ(RedisLeaderboardStore::PlayerOf(members.back()), id);
    }
    // Sorting through reverse iterators with the default comparison leaves the vector descending.
    // std::string compares its characters as unsigned bytes, as Redis does with members.
    std::sort(members.rbegin(), members.rend());  // what ZREVRANGE does at equal scores
    std::sort(ids.begin(), ids.end());
    std::vector<std::string> back;
    for (const std::string& member : members) back.push_back(RedisLeaderboardStore::PlayerOf(member));
    EXPECT_EQ(back, ids);
}

TEST(RedisBoardOrder, AWeeklySetExpiresADayAfterItsIsoWeek) {
    using namespace std::chrono;
    const auto seconds = [](sys_days day) {
        return duration_cast<std::chrono::seconds>(day.time_since_epoch()).count();
    };
    // Week 1 of 2026 runs from Monday 29 December 2025 to Sunday 4 January. It ends at midnight
    // UTC on the 5th, and one day more gives the 6th.
    EXPECT_EQ(RedisLeaderboardStore::WeeklyExpiry(202601), seconds(sys_days{year{2026} / 1 / 6}));
    // A year with 53 weeks: the last week of 2020 ends on Sunday 3 January 2021, so the expiry
    // falls in the next calendar year.
    EXPECT_EQ(RedisLeaderboardStore::WeeklyExpiry(202053), seconds(sys_days{year{2021} / 1 / 5}));
    EXPECT_EQ(RedisLeaderboardStore::WeeklyExpiry(202611), seconds(sys_days{year{2026} / 3 / 17}));
}

// A new PostgreSQL database with its boards' copy in Redis under `prefix`, rebuilt and trusted;
// empty pointers (with the failure reported) when either cannot be opened.
struct CopiedBoards {
    // Kept so that a test can open its own connection and write to Redis without going through the
    // store.
    Stores::RedisAddress address;
    std::shared_ptr<Stores::PostgresBackendStore> store;
    std::shared_ptr<RedisLeaderboardStore> boards;
};
// Opens the database first, because the copy is built over that store and filled from it by
// Rebuild. The prefix keeps the keys of one test apart from another's, since the tests share one
// Redis server.
CopiedBoards OpenCopiedBoards(TestSupport::BackendEngines& engines, const std::string& prefix) {
    CopiedBoards opened{{"127.0.0.1", engines.redis.port()}, nullptr, nullptr};
    std::string error;
    opened.store = Stores::PostgresBackendStore::Open(engines.postgres.NewDatabase(), 2,
                                                      Stores::PostgresBackendStore::Sync::Full, error);
    if (!opened.store) {
        ADD_FAILURE() << error;
        return opened;
    }
    opened.boards = std::make_shared<RedisLeaderboardStore>(opened.address, opened.store,
                                                            RedisLeaderboardStore::Clock{}, 2, prefix);
    if (!opened.boards->Rebuild().trusted) {
        ADD_FAILURE() << "the boards' copy is not trusted after a rebuild";
        // The store stays open here and only boards is cleared. A null boards therefore covers
        // both failures, and callers need to test nothing else.
        opened.boards.reset();
    }
    return opened;
}

// Puts 5000000, which PackScore refuses, on a board next to 4194303, the highest value it takes.
// Both reads must still give every row in its right place, with the value uncut.
TEST(RedisBoardOrder, ABoardWithAValueBeyondThePackingIsAnsweredFromPostgres) {
    auto& engines = TestSupport::BackendEngines::Shared();
    if (!engines.postgres.available()) GTEST_SKIP() << engines.postgres.reason();
    if (!engines.redis.available()) GTEST_SKIP() << engines.redis.reason();
    const auto [address, store, boards] = OpenCopiedBoards(engines, "racer-order:");
    if (!boards) return;
    Backend::BackendService service(store, boards, {});

    std::vector<std::string> expected;
    std::vector<std::string> tickets;
    // The two scores of 100 are pushed first and last, so the tie must be settled by which change
    // came earlier.
    for (const int score : {100, 5000000, (1 << 22) - 1, 100}) {
        const auto login =
            service.LoginWithDeviceId("VRACER", {"device-" + std::to_string(tickets.size()), true});
        ASSERT_TRUE(login.ok());
        tickets.push_back(login.result->sessionTicket);
        expected.push_back(login.result->playerId);
        ASSERT_TRUE(
            service.ExecuteCloudFunction(tickets.back(), {"UpdatePlayerStats", {{"highScore", score}}, true})
                .ok());
    }
    // The indexes follow the order of the pushes: 5000000 is 1, 4194303 is 2, then the two at 100
    // with the earlier first, 0 and 3.
    expected = {expected[1], expected[2], expected[0], expected[3]};
    const auto top = service.GetLeaderboard(tickets[0], {"AllTimeLeaderboard", 0, 10});
    ASSERT_TRUE(top.ok()) << top.error.GenerateErrorReport();
    std::vector<std::string> ids;
    for (const auto& entry : top.result->leaderboard) ids.push_back(entry.playerId);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(top.result->leaderboard[0].statValue, 5000000);
    const auto around = service.GetLeaderboardAroundPlayer(tickets[3], {"AllTimeLeaderboard", 10, ""});
    ASSERT_TRUE(around.ok());
    // Ten rows are asked for and the board has four, so the window is the whole board and ends
    // with the later of the two at 100.
    EXPECT_EQ(around.result->leaderboard.size(), 4u);
    EXPECT_EQ(around.result->leaderboard.back().playerId, expected[3]);
}

TEST(RedisBoardOrder, TheWindowAroundAPlayerIsReadFromTheCopyAndPlacedAsInPostgres) {
    auto& engines = TestSupport::BackendEngines::Shared();
    if (!engines.postgres.available()) GTEST_SKIP() << engines.postgres.reason();
    if (!engines.redis.available()) GTEST_SKIP() << engines.redis.reason();
    const auto [address, store, boards] = OpenCopiedBoards(engines, "racer-around:");
    if (!boards) return;
    Backend::BackendService service(store, boards, {});
    std::vector<std::string> players;
    // i / 2 gives 100 to players 0 and 1, 110 to players 2 and 3, and so on up to 170 for player
    // 14 alone. Later players stand higher, so players[14] leads the board.
    for (int i = 0; i < 15; ++i) {
        const auto login = service.LoginWithDeviceId("VRACER", {"around-" + std::to_string(i), true});
        ASSERT_TRUE(login.ok());
        players.push_back(login.result->playerId);
        // Two players at each value: equal values keep the earlier change first.
        ASSERT_TRUE(
            service
                .ExecuteCloudFunction(login.result->sessionTicket,
                                      {"UpdatePlayerStats", {{"highScore", 100 + 10 * (i / 2)}}, true})
                .ok());
    }
    const Backend::BoardKey board{"VRACER", "AllTimeLeaderboard", 0};
    // Puts the start, the order, the ids and the values into one text, so that a single comparison
    // covers them and a failure prints both windows.
    const auto text = [](const std::optional<Backend::BoardWindow>& window) {
        if (!window) return std::string("none");
        std::string out = std::to_string(window->start) + ":";
        for (const auto& row : window->rows) out += " " + row.playerId + "=" + std::to_string(row.value);
        return out;
    };
    // The top, the middle and the end of the board, and windows wider than the board.
    for (const std::size_t player : {0u, 1u, 7u, 13u, 14u})
        for (const int count : {1, 2, 5, 10, 20})
            EXPECT_EQ(text(boards->Around(board, players[player], count)),
                      text(store->Around(board, players[player], count)))
                << "player " << player << ", " << count << " rows";
    // A player without a row gives no window at all, which is different from a window with no
    // rows: that one would print as a start and a colon.
    EXPECT_EQ(text(boards->Around(board, "nobody", 10)), "none");

    // A member only the copy has shows that the window came from Redis.
    Stores::RedisConnection redis(address, std::chrono::milliseconds{2000});
    // 1000 is above the 170 of the leader, so the added member takes the first place.
    const auto score = RedisLeaderboardStore::PackScore(1000, 0);
    ASSERT_TRUE(score);
    // The key is spelled out here: the prefix given to OpenCopiedBoards, the three fields of board
    // in braces, and the ending. It must follow the store's key layout, or the member lands in a
    // set that the store does not read.
    redis.Command({"ZADD", "racer-around:{VRACER/AllTimeLeaderboard/0}:set",
                   std::to_string(static_cast<std::int64_t>(*score)),
                   RedisLeaderboardStore::Member("copy-only")});
    // players[14] was first and is now second, so three rows around it start at position 0 with
    // the added member. PostgreSQL has no such row and could not have given this window.
    const auto window = boards->Around(board, players[14], 3);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->start, 0);
    ASSERT_EQ(window->rows.size(), 3u);
    EXPECT_EQ(window->rows[0].playerId, "copy-only");
    EXPECT_EQ(window->rows[0].value, 1000);
}

}  // namespace
