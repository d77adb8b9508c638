// Several racer-server processes on one PostgreSQL and one Redis: a ticket made by one is valid
// at every other, every process answers the same boards, killing one loses nothing, and a flushed
// or stopped Redis never makes an answer wrong.
#include <gtest/gtest.h>
#include <httplib.h>
#include <spawn.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "redis/RedisLeaderboardStore.h"
#include "support/BackendEngines.h"
#include "support/GameProcess.h"
#include "support/RoundRobinBalancer.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"
#include "wire/BackendWire.h"

using namespace Backend;
using nlohmann::json;

namespace {

// One request to a server as the game's HTTP client sends it; the answer's body (or an
// {"status": N} object for a refusal).
json Call(const TestSupport::ServerProcess& server, const std::string& operation, const json& body,
          const std::string& ticket = "") {
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(60, 0);  // a deadline for a machine under any load, not a pace
    httplib::Headers headers;
    if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
    const auto answer = client.Post(("/v1/" + operation).c_str(), headers, body.dump(), "application/json");
    if (!answer) return {{"status", 0}};
    if (answer->status != 200) return {{"status", answer->status}};
    return json::parse(answer->body);
}

struct Player {
    std::string id, ticket;
};

Player LogIn(const TestSupport::ServerProcess& server, const std::string& device) {
    const json answer =
        Call(server, "LoginWithDeviceId", Wire::Encode(LoginEnvelope{"VRACER", {device, true}}));
    const auto login = Wire::Decode<LoginResult>(answer);
    return {login.playerId, login.sessionTicket};
}

json Push(const TestSupport::ServerProcess& server, const Player& player, int score) {
    return Call(server, "ExecuteCloudFunction",
                Wire::Encode(ExecuteCloudFunctionRequest{"UpdatePlayerStats", {{"highScore", score}}, true}),
                player.ticket);
}

// The all-time top ten as "name:value" (player id where there is no name), in order.
std::vector<std::string> TopTen(const TestSupport::ServerProcess& server, const Player& reader) {
    const json answer = Call(server, "GetLeaderboard",
                             Wire::Encode(GetLeaderboardRequest{"AllTimeLeaderboard", 0, 10}), reader.ticket);
    std::vector<std::string> rows;
    for (const LeaderboardEntry& entry : Wire::Decode<LeaderboardResult>(answer).leaderboard)
        rows.push_back((entry.displayName.empty() ? entry.playerId : entry.displayName) + ":" +
                       std::to_string(entry.statValue));
    return rows;
}

std::vector<std::string> Around(const TestSupport::ServerProcess& server, const Player& reader) {
    const json answer =
        Call(server, "GetLeaderboardAroundPlayer",
             Wire::Encode(GetLeaderboardAroundPlayerRequest{"AllTimeLeaderboard", 10, ""}), reader.ticket);
    std::vector<std::string> rows;
    for (const LeaderboardEntry& entry : Wire::Decode<LeaderboardResult>(answer).leaderboard)
        rows.push_back(entry.playerId + ":" + std::to_string(entry.statValue));
    return rows;
}

// Runs racer-server to its end (for --rebuild-boards); its exit status.
int RunServerCommand(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), RACER_SERVER_PATH);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, RACER_SERVER_PATH, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SharedStoresTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::BackendEngines& engines = TestSupport::BackendEngines::Shared();
        if (!engines.postgres.available()) GTEST_SKIP() << engines.postgres.reason();
        if (!redis_.available()) GTEST_SKIP() << redis_.reason();
        database_ = "postgres:" + engines.postgres.NewDatabase();
        // A new database: its schema made, and the (empty) boards copied so Redis is trusted.
        ASSERT_EQ(Rebuild(), 0);
    }
    int Rebuild() {
        return RunServerCommand({"--db", database_, "--boards", redis_.Url(), "--rebuild-boards"});
    }
    // A server on the shared engines; `more` adds options (the healer's, for one).
    std::unique_ptr<TestSupport::ServerProcess> StartServer(const std::vector<std::string>& more = {}) {
        std::vector<std::string> arguments{"--db",     database_,     "--boards", redis_.Url(),
                                           "--listen", "127.0.0.1:0", "--quiet"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        auto server = std::make_unique<TestSupport::ServerProcess>(RACER_SERVER_PATH, arguments);
        EXPECT_TRUE(server->Running()) << server->Output();
        return server;
    }
    static constexpr const char* BoardSet = "racer:{VRACER/AllTimeLeaderboard/0}:set";
    // The number of members of the all-time board's set in Redis.
    long long RedisBoardSize() { return RedisInteger({"ZCARD", BoardSet}); }
    void RedisCommand(const std::vector<std::string>& command) { RedisInteger(command); }
    // The player's value in Redis's all-time set; -1 when the set does not hold the player.
    long long RedisValueOf(const Player& player) {
        const std::string reply =
            RedisReply({"ZSCORE", BoardSet, Stores::RedisLeaderboardStore::Member(player.id)});
        const auto line = reply.find("\r\n");
        if (reply.rfind("$", 0) != 0 || reply.rfind("$-1", 0) == 0 || line == std::string::npos) return -1;
        return Stores::RedisLeaderboardStore::UnpackValue(std::strtod(reply.c_str() + line + 2, nullptr));
    }
    // Who holds the rebuild lock now (its token), empty when nobody does.
    std::string RebuildLockHolder() {
        const std::string reply = RedisReply({"GET", "racer:rebuild-lock"});
        const auto line = reply.find("\r\n");
        if (reply.rfind("$-1", 0) == 0 || line == std::string::npos) return "";
        return reply.substr(line + 2, reply.find("\r\n", line + 2) - line - 2);
    }

    TestSupport::RedisServer redis_;
    std::string database_;
    TestSupport::TempFolder folder_{"racer-shared-stores"};

private:
    // One command in Redis's protocol; its integer answer (0 for a status, -1 for anything else).
    long long RedisInteger(const std::vector<std::string>& command) {
        const std::string reply = RedisReply(command);
        if (reply.rfind(":", 0) == 0) return std::atoll(reply.c_str() + 1);
        return reply.rfind("+", 0) == 0 ? 0 : -1;
    }
    // One command in Redis's protocol; its answer as it came (one read: short answers only).
    std::string RedisReply(const std::vector<std::string>& command) {
        std::string wire = "*" + std::to_string(command.size()) + "\r\n";
        for (const std::string& part : command) {
            wire += '$';
            wire += std::to_string(part.size());
            wire += "\r\n";
            wire += part;
            wire += "\r\n";
        }
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(redis_.port()));
        std::string reply;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            write(fd, wire.data(), wire.size()) == static_cast<ssize_t>(wire.size())) {
            char buffer[256];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) reply.assign(buffer, static_cast<std::size_t>(n));
        }
        close(fd);
        return reply;
    }
};

// Waits until `holds` is true (returning as soon as it is), up to a minute: a deadline for a
// machine under any load, not a pace.
bool Eventually(const std::function<bool()>& holds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{60};
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
    return true;
}

// How many times the server's output holds `text`.
int Count(const std::string& output, const std::string& text) {
    int count = 0;
    for (auto at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++count;
    return count;
}

constexpr const char* RebuildStarts = "boards in Redis are not current; rebuilding";
constexpr const char* RebuildEnds = "board rows into Redis in ";
constexpr const char* OtherRebuilds = "another server is rebuilding the boards in Redis";

// The healer's options for a test: a look five times a second, a rebuild lock of two seconds
// (renewed every two thirds of a second: a holder starved for over a second on a loaded machine
// would lose it), and a rebuild that copies `batch` rows at a time with `pause` milliseconds
// after each.
constexpr int kLockSeconds = 2;
std::vector<std::string> Healing(int batch = 10000, int pause = 0) {
    return {"--heal-every",        "0.2",
            "--heal-lock-seconds", std::to_string(kLockSeconds),
            "--rebuild-batch",     std::to_string(batch),
            "--rebuild-pause-ms",  std::to_string(pause)};
}

void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// Names the player on the leaderboard screen and prints the all-time table.
std::string NamingScript(const std::string& name) {
    return "wait 1\nclick LeaderboardButton\nwait 1\ntype LeaderboardNameInput " + name +
           "\nclick LeaderboardSubmitNameButton\nwait 1\nexpect-log The player's display name is now: " +
           name + "\nprint leaderboard\nsync\nclick AllTimeTab\nwait 1\nprint leaderboard\nquit\n";
}

TEST_F(SharedStoresTest, ThreeServersServeOneBoardAndKillingOneLosesNothing) {
    std::vector<std::unique_ptr<TestSupport::ServerProcess>> servers;
    // Each connection carries three requests, then the next goes to another server.
    for (int i = 0; i < 3; ++i) servers.push_back(StartServer({"--keep-alive-requests", "3"}));
    for (const auto& server : servers) ASSERT_TRUE(server->Running());

    // Two games behind a balancer that hands each of their connections to the next server, so a
    // game logs in at one server and names itself, pushes and reads through the others.
    TestSupport::RoundRobinBalancer balancer({servers[0]->port(), servers[1]->port(), servers[2]->port()});
    Write(folder_.path() / "ann.txt", NamingScript("Ann"));
    Write(folder_.path() / "bob.txt", NamingScript("Bob"));
    TestSupport::GameProcess ann(folder_.path() / "ann", folder_.path() / "ann.txt", balancer.url());
    EXPECT_EQ(ann.UntilSync(), "leaderboard: 1. Ann (You) 0\n");
    TestSupport::GameProcess bob(folder_.path() / "bob", folder_.path() / "bob.txt", balancer.url());
    EXPECT_EQ(bob.UntilSync(), "leaderboard: 1. Ann 0 | 2. Bob (You) 0\n");
    // A server closes a kept-alive connection after three requests; the next goes elsewhere.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_GE(balancer.Taken(i), 1) << i;
    ann.Continue();
    bob.Continue();
    EXPECT_EQ(ann.UntilSync(), "leaderboard: 1. Ann (You) 0 | 2. Bob 0\n");
    EXPECT_EQ(bob.UntilSync(), "leaderboard: 1. Ann 0 | 2. Bob (You) 0\n");
    EXPECT_EQ(ann.Wait(), 0);
    EXPECT_EQ(bob.Wait(), 0);

    // Players log in at one server, push through the next and read at the third.
    std::vector<Player> players;
    for (int i = 0; i < 6; ++i) {
        players.push_back(LogIn(*servers[i % 3], "device-" + std::to_string(i)));
        ASSERT_EQ(Push(*servers[(i + 1) % 3], players.back(), 100 * (i + 1)).value("status", 200), 200);
    }
    const std::vector<std::string> expected = {players[5].id + ":600",
                                               players[4].id + ":500",
                                               players[3].id + ":400",
                                               players[2].id + ":300",
                                               players[1].id + ":200",
                                               players[0].id + ":100",
                                               "Ann:0",
                                               "Bob:0"};
    for (const auto& server : servers) EXPECT_EQ(TopTen(*server, players[0]), expected);
    EXPECT_EQ(Around(*servers[2], players[3]), Around(*servers[0], players[3]));
    EXPECT_EQ(RedisBoardSize(), 8);  // the boards are Redis's copy, not only PostgreSQL

    // The middle server dies at once; the others answer as before, and its sessions go on.
    servers[1]->Kill();
    for (int i : {0, 2}) EXPECT_EQ(TopTen(*servers[i], players[1]), expected);
    ASSERT_EQ(Push(*servers[2], players[0], 700).value("status", 200), 200);  // logged in at the first
    EXPECT_EQ(TopTen(*servers[0], players[4]).front(), players[0].id + ":700");
    EXPECT_EQ(LogIn(*servers[2], "device-1").id, players[1].id);
}

TEST_F(SharedStoresTest, AFlushedOrStoppedRedisNeverGivesAWrongAnswer) {
    auto server = StartServer({"--heal-every", "0"});  // the operator's rebuild, not the server's
    ASSERT_TRUE(server->Running());
    std::vector<Player> players;
    for (int i = 0; i < 12; ++i) {
        players.push_back(LogIn(*server, "device-" + std::to_string(i)));
        Push(*server, players.back(), 10 * (i % 6));  // pairs of equal scores: ties by who came first
    }
    const std::vector<std::string> top = TopTen(*server, players[0]);
    const std::vector<std::string> around = Around(*server, players[0]);
    ASSERT_EQ(top.size(), 10u);
    EXPECT_EQ(top[0], players[5].id + ":50");
    EXPECT_EQ(top[1], players[11].id + ":50");
    EXPECT_EQ(RedisBoardSize(), 12);

    // Flushed: read from PostgreSQL, also after a raise that reaches only the empty Redis.
    RedisCommand({"FLUSHALL"});
    EXPECT_EQ(TopTen(*server, players[0]), top);
    EXPECT_EQ(Around(*server, players[0]), around);
    Push(*server, players[0], 45);
    std::vector<std::string> raised = top;
    raised.insert(raised.begin() + 2, players[0].id + ":45");
    raised.pop_back();
    EXPECT_EQ(TopTen(*server, players[1]), raised);
    EXPECT_EQ(RedisBoardSize(), 1);

    // The rebuild brings every board back into Redis.
    ASSERT_EQ(Rebuild(), 0);
    EXPECT_EQ(RedisBoardSize(), 12);
    EXPECT_EQ(TopTen(*server, players[1]), raised);

    // Redis gone: pushes are still kept and the boards answered from PostgreSQL.
    redis_.Stop();
    ASSERT_EQ(Push(*server, players[1], 60).value("status", 200), 200);
    EXPECT_EQ(TopTen(*server, players[2]).front(), players[1].id + ":60");
    EXPECT_EQ(Around(*server, players[1]).front(), players[1].id + ":60");
}

// Redis flushed under two running servers: one of them rebuilds the copy by itself while both
// answer from PostgreSQL, pushes made meanwhile through either are in the copy after it, a
// rebuild that sees the generation move under it tries again, and both servers then read Redis.
TEST_F(SharedStoresTest, AFlushedRedisIsRebuiltByTheServersWithThePushesMadeMeanwhile) {
    // Two rows a batch and a second's pause after each: the rebuild lasts six seconds, which
    // leaves the sixteen requests below a third of a second each on a loaded machine.
    auto first = StartServer(Healing(2, 1000));
    auto second = StartServer(Healing(2, 1000));
    ASSERT_TRUE(first->Running() && second->Running());
    std::vector<Player> players;
    for (int i = 0; i < 12; ++i) {
        players.push_back(LogIn(*first, "device-" + std::to_string(i)));
        Push(*second, players.back(), 10 * (i + 1));
    }
    const std::vector<std::string> top = TopTen(*first, players[0]);
    ASSERT_EQ(top.size(), 10u);
    ASSERT_EQ(RedisBoardSize(), 12);

    RedisCommand({"FLUSHALL"});
    ASSERT_TRUE(Eventually([&] {
        return first->Output().find(RebuildStarts) != std::string::npos ||
               second->Output().find(RebuildStarts) != std::string::npos;
    }));
    // Raises of every player, and two new players, through both servers while the copy is made.
    for (int i = 0; i < 12; ++i) Push(i % 2 ? *first : *second, players[i], 200 + i);
    for (int i = 0; i < 2; ++i) {
        players.push_back(LogIn(*first, "late-" + std::to_string(i)));
        Push(*second, players.back(), 300 + i);
    }
    std::vector<std::string> expected;
    for (int i = 13; i >= 0; --i)
        expected.push_back(players[i].id + ":" + std::to_string(i < 12 ? 200 + i : 288 + i));
    expected.resize(10);
    EXPECT_EQ(Count(first->Output() + second->Output(), RebuildEnds), 0)
        << "the pushes came after the rebuild";
    EXPECT_EQ(TopTen(*first, players[0]), expected);  // from PostgreSQL meanwhile
    EXPECT_EQ(TopTen(*second, players[0]), expected);

    ASSERT_TRUE(Eventually([&] { return RedisBoardSize() == 14; }));
    ASSERT_TRUE(Eventually([&] { return Count(first->Output() + second->Output(), RebuildEnds) == 1; }))
        << first->Output() << second->Output();
    for (int i = 0; i < 14; ++i) EXPECT_EQ(RedisValueOf(players[i]), i < 12 ? 200 + i : 288 + i) << i;
    const std::string output = first->Output() + second->Output();
    EXPECT_EQ(Count(output, RebuildStarts), 1) << output;  // one server rebuilt, the other waited

    // A push that fails to reach Redis moves PostgreSQL's generation: untrusted again, rebuilt again.
    pqxx::connection truth(database_.substr(std::string("postgres:").size()));
    pqxx::nontransaction(truth).exec0(
        "INSERT INTO counters (name, value) VALUES ('boards_generation', 1)"
        " ON CONFLICT (name) DO UPDATE SET value = counters.value + 1");
    ASSERT_TRUE(Eventually([&] { return Count(first->Output() + second->Output(), RebuildEnds) == 2; }))
        << first->Output() << second->Output();

    // Both read Redis again by themselves: a member taken out of Redis's set by hand is missing
    // from both servers' answers.
    RedisCommand({"ZREM", BoardSet, Stores::RedisLeaderboardStore::Member(players[13].id)});
    for (const auto* server : {first.get(), second.get()}) {
        std::vector<std::string> fromRedis = TopTen(*server, players[0]);
        ASSERT_FALSE(fromRedis.empty());
        EXPECT_EQ(fromRedis.front(), players[12].id + ":300");
    }

    // Redis gone: said once per server however many looks pass, and answers come from PostgreSQL.
    redis_.Stop();
    for (auto* server : {first.get(), second.get()})
        ASSERT_TRUE(server->WaitForOutput("the boards in Redis cannot be checked")) << server->Output();
    ASSERT_EQ(Push(*first, players[0], 400).value("status", 200), 200);
    EXPECT_EQ(TopTen(*second, players[1]).front(), players[0].id + ":400");
    std::this_thread::sleep_for(std::chrono::seconds{1});  // five more looks
    for (auto* server : {first.get(), second.get()})
        EXPECT_EQ(Count(server->Output(), "the boards in Redis cannot be checked"), 1) << server->Output();
}

// Three servers on one Redis: while one holds the rebuild lock (renewing it) the others only
// wait and answer from PostgreSQL; when the holder dies mid-rebuild, one other takes over after
// the lock's expiry and finishes, and every server reads Redis again.
TEST_F(SharedStoresTest, OneServerRebuildsAtATimeAndAKilledHolderIsTakenOver) {
    auto holder = StartServer(Healing(1, 600000));  // stops for ten minutes after its first row
    ASSERT_TRUE(holder->Running());
    std::vector<Player> players;
    for (int i = 0; i < 5; ++i) {
        players.push_back(LogIn(*holder, "device-" + std::to_string(i)));
        Push(*holder, players.back(), 100 - i);
    }
    const std::vector<std::string> top = TopTen(*holder, players[0]);
    ASSERT_EQ(top.size(), 5u);

    RedisCommand({"FLUSHALL"});
    ASSERT_TRUE(holder->WaitForOutput(RebuildStarts)) << holder->Output();
    std::vector<std::unique_ptr<TestSupport::ServerProcess>> others;
    for (int i = 0; i < 2; ++i) {
        others.push_back(StartServer(Healing()));
        ASSERT_TRUE(others.back()->Running());
        EXPECT_NE(others.back()->Output().find("they are read from PostgreSQL while they are rebuilt"),
                  std::string::npos)
            << others.back()->Output();
    }
    for (const auto& other : others) ASSERT_TRUE(other->WaitForOutput(OtherRebuilds)) << other->Output();
    const std::string token = RebuildLockHolder();
    ASSERT_FALSE(token.empty());
    // Twice the lock's expiry: the holder renews it, and nobody else starts.
    std::this_thread::sleep_for(std::chrono::seconds{2 * kLockSeconds});
    EXPECT_EQ(RebuildLockHolder(), token);
    for (const auto& other : others) {
        EXPECT_EQ(Count(other->Output(), RebuildStarts), 0) << other->Output();
        EXPECT_EQ(TopTen(*other, players[1]), top);
    }
    EXPECT_LT(RedisBoardSize(), 5);  // the holder copied its first row only

    holder->Kill();
    ASSERT_TRUE(Eventually([&] {
        return Count(others[0]->Output() + others[1]->Output(), RebuildEnds) == 1;
    })) << others[0]->Output()
        << others[1]->Output();
    EXPECT_EQ(Count(others[0]->Output() + others[1]->Output(), RebuildStarts), 1);
    EXPECT_EQ(RedisBoardSize(), 5);
    EXPECT_TRUE(Eventually([&] { return RebuildLockHolder().empty(); }));  // given back
    RedisCommand({"ZREM", BoardSet, Stores::RedisLeaderboardStore::Member(players[0].id)});
    for (const auto& other : others) {
        std::vector<std::string> fromRedis = TopTen(*other, players[1]);
        ASSERT_EQ(fromRedis.size(), 4u) << "read from Redis, which lacks the member taken out";
        EXPECT_EQ(fromRedis.front(), top[1]);
    }
}

}  // namespace

// A rebuild that Redis refuses half-way (a key of the wrong type where a board's set goes) says
// why, and the next look rebuilds the copy.
TEST_F(SharedStoresTest, ARebuildThatFailsSaysWhyAndIsTriedAgain) {
    // A row a batch and a second and a half after each: the wrong key goes in while two rows are
    // still to come, however late this test's own look comes on a loaded machine.
    auto server = StartServer(Healing(1, 1500));
    ASSERT_TRUE(server->Running());
    std::vector<Player> players;
    for (int i = 0; i < 3; ++i) {
        players.push_back(LogIn(*server, "device-" + std::to_string(i)));
        Push(*server, players.back(), 10 + i);
    }
    RedisCommand({"FLUSHALL"});
    ASSERT_TRUE(server->WaitForOutput(RebuildStarts)) << server->Output();
    ASSERT_TRUE(Eventually([&] { return RedisBoardSize() >= 1; }));  // the old sets are gone
    RedisCommand({"SET", BoardSet, "not a sorted set"});
    ASSERT_TRUE(
        server->WaitForOutput("racer-server: the boards could not be rebuilt (Redis answered WRONGTYPE"))
        << server->Output();
    ASSERT_TRUE(server->WaitForOutput(RebuildEnds)) << server->Output();
    EXPECT_EQ(RedisBoardSize(), 3);
    EXPECT_EQ(TopTen(*server, players[0]).front(), players[2].id + ":12");
}
