// Several racer-server processes on one PostgreSQL and one Redis: a ticket made by one is valid
// at every other, every process answers the same boards, killing one loses nothing, and a flushed
// or stopped Redis never makes an answer wrong.
#include <gtest/gtest.h>
#include <httplib.h>
#include <spawn.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "online/BackendWire.h"
#include "support/BackendEngines.h"
#include "support/GameProcess.h"
#include "support/RoundRobinBalancer.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"

using namespace Framework;
using nlohmann::json;

namespace {

// One request to a server as the game's HTTP client sends it; the answer's body (or an
// {"status": N} object for a refusal).
json Call(const TestSupport::ServerProcess& server, const std::string& operation, const json& body,
          const std::string& ticket = "") {
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(5, 0);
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
    std::unique_ptr<TestSupport::ServerProcess> StartServer() {
        auto server = std::make_unique<TestSupport::ServerProcess>(
            RACER_SERVER_PATH, std::vector<std::string>{"--db", database_, "--boards", redis_.Url(),
                                                        "--listen", "127.0.0.1:0", "--quiet"});
        EXPECT_TRUE(server->Running()) << server->Output();
        return server;
    }
    // The number of members of the all-time board's set in Redis.
    long long RedisBoardSize() { return RedisInteger({"ZCARD", "racer:{VRACER/AllTimeLeaderboard/0}:set"}); }
    void RedisCommand(const std::vector<std::string>& command) { RedisInteger(command); }

    TestSupport::RedisServer redis_;
    std::string database_;
    TestSupport::TempFolder folder_{"racer-shared-stores"};

private:
    // One command in Redis's protocol; its integer answer (0 for a status, -1 for anything else).
    long long RedisInteger(const std::vector<std::string>& command) {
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
        long long value = -1;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            write(fd, wire.data(), wire.size()) == static_cast<ssize_t>(wire.size())) {
            char reply[256] = {};
            if (read(fd, reply, sizeof reply - 1) > 0 && reply[0] == ':') value = std::atoll(reply + 1);
            if (reply[0] == '+') value = 0;
        }
        close(fd);
        return value;
    }
};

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
    for (int i = 0; i < 3; ++i) servers.push_back(StartServer());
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
    // A server closes a kept-alive connection after a few requests; the next goes elsewhere.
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
    auto server = StartServer();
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

}  // namespace
