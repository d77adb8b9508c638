// Bad input against a running racer-server: each request is refused with a clear status and
// nothing of it is stored.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ServerProcess.h"
#include "support/TempFolder.h"

using nlohmann::json;

namespace {

// Starts the server program as a separate process and talks to it over HTTP as a client would,
// checking both the answers and what was kept afterwards. SetUp gives every test its own folder,
// database, clock file and server, so no test sees another's players. Operations go out through
// Post; LogIn, Stats, Top and Push build on it, and the ticket that LogIn returns is what the
// others send to act as that player. Time is moved by rewriting the clock file while the server
// runs.
class ServerBadInput : public ::testing::Test {
public:
    // The folder must be declared before clockFile, whose initializer uses its path. Members are
    // destroyed in reverse order, so the client and the server object go before the folder that
    // holds the database.
    TestSupport::TempFolder folder{"racer-server-input"};
    std::string clockFile = (folder.path() / "now").string();
    std::unique_ptr<TestSupport::ServerProcess> server;
    std::unique_ptr<httplib::Client> http;

    void SetUp() override {
        // Written before the server starts, so that the clock file exists when the server is told
        // of it.
        SetNow(1773230400);  // 2026-03-11 12:00 UTC
        // Port 0 lets the system choose a free port, so the address is known only from url() once
        // the server is up.
        server = std::make_unique<TestSupport::ServerProcess>(
            RACER_SERVER_PATH,
            std::vector<std::string>{"--db", "sqlite:" + (folder.path() / "server.db").string(), "--listen",
                                     "127.0.0.1:0", "--clock-file", clockFile,
                                     // every request here comes from one address: the session's
                                     // limit is what these tests reach
                                     "--address-rate", "1000000"});
        ASSERT_TRUE(server->Running()) << server->Output();
        http = std::make_unique<httplib::Client>(server->url());
        http->set_keep_alive(true);
        // Without this, small requests on a kept connection can be held back by the system to be
        // joined with later data. That would stretch the thousand pushes over more time and let
        // more of the session's allowance come back.
        http->set_tcp_nodelay(true);
        // Generous: a request that is slow on a loaded machine still gets its answer.
        http->set_connection_timeout(60);
        http->set_read_timeout(60);
        http->set_write_timeout(60);
    }
    // The temporary stream replaces the old text and closes at the end of the statement, so the
    // new time is in the file when this returns.
    void SetNow(long long seconds) { std::ofstream(clockFile) << seconds; }

    // A request that got no HTTP answer leaves status at 0, which matches none of the statuses
    // expected here.
    struct Answer {
        int status = 0;
        json body;
    };
    // Sends the body exactly as given, which is how malformed JSON can reach the server. An empty
    // ticket leaves out the Authorization header altogether instead of sending an empty one.
    Answer Post(const std::string& operation, const std::string& body, const std::string& ticket = "") {
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
        auto result = http->Post(("/v1/" + operation).c_str(), headers, body, "application/json");
        if (!result) return {};
        // The last argument turns off exceptions: a body that is not JSON becomes a discarded
        // value, and the status can still be checked.
        return {result->status, json::parse(result->body, nullptr, false)};
    }
    // For bodies built as JSON. A bare string literal would convert equally well to either
    // overload and not compile, so literal texts are wrapped in std::string by the caller.
    Answer Post(const std::string& operation, const json& body, const std::string& ticket = "") {
        return Post(operation, body.dump(), ticket);
    }
    struct Player {
        std::string id, ticket;
    };
    Player LogIn(const std::string& device) {
        Answer login = Post("LoginWithDeviceId",
                            json{{"titleId", "VRACER"}, {"deviceId", device}, {"createAccount", true}});
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns a Player.
        EXPECT_EQ(login.status, 200) << login.body.dump();
        return {login.body.value("playerId", ""), login.body.value("sessionTicket", "")};
    }
    json Stats(const Player& player) {
        return Post("GetPlayerStatistics", json::object(), player.ticket).body;
    }
    // Reads the board as a player of its own who has pushed no score, so the reader adds no row to
    // what the test counts.
    json Top() {
        Player reader = LogIn("board-reader");
        return Post("GetLeaderboard", json{{"statisticName", "AllTimeLeaderboard"}}, reader.ticket).body;
    }
    // Scores go through the cloud function, the way open to a player: a direct
    // UpdatePlayerStatistics is answered with 403 in the cases below.
    Answer Push(const Player& player, int score) {
        return Post(
            "ExecuteCloudFunction",
            json{{"functionName", "UpdatePlayerStats"}, {"functionParameter", {{"highScore", score}}}},
            player.ticket);
    }
};

TEST_F(ServerBadInput, EachRefusalHasAClearStatusAndStoresNothing) {
    Player a = LogIn("device-A");
    Player b = LogIn("device-B");
    // The one accepted write. The refused pushes try 5000 or a negative score, so one that got
    // through would show against this 100.
    ASSERT_EQ(Push(a, 100).status, 200);
    struct Case {
        const char* what;
        std::string operation;
        std::string body;
        std::string ticket;
        int status;
        const char* error;
    };
    // A well-formed push, so that the cases using it can be refused for their ticket and for
    // nothing else.
    const std::string push = R"({"functionName":"UpdatePlayerStats","functionParameter":{"highScore":5000}})";
    // The cases differ from a good request in one point. The oversized body is a valid push with
    // 20000 characters of padding, and the forged ticket keeps the first 31 characters of a real
    // one and changes the next: an a becomes b, anything else becomes a. A name of 26 characters
    // is refused as a name, one of 5000 already as a parameter.
    const std::vector<Case> cases = {
        {"oversized body", "ExecuteCloudFunction",
         R"({"functionName":"UpdatePlayerStats","functionParameter":{"highScore":5000},"pad":")" +
             std::string(20000, 'x') + "\"}",
         a.ticket, 413, "InvalidParams"},
        {"malformed JSON", "ExecuteCloudFunction", R"({"functionName":"UpdatePlayerStats",)", a.ticket, 400,
         "InvalidParams"},
        {"a body that is not an object", "UpdateDisplayName", "[1,2]", a.ticket, 400, "InvalidParams"},
        {"a name of the wrong type", "UpdateDisplayName", R"({"displayName":5})", a.ticket, 400,
         "InvalidParams"},
        {"a count of the wrong type", "GetLeaderboard",
         R"({"statisticName":"AllTimeLeaderboard","maxResultsCount":"10"})", a.ticket, 400, "InvalidParams"},
        {"a score as text", "ExecuteCloudFunction",
         R"({"functionName":"UpdatePlayerStats","functionParameter":{"highScore":"5000"}})", a.ticket, 400,
         "CloudFunctionArgumentsInvalid"},
        {"a negative score", "ExecuteCloudFunction",
         R"({"functionName":"UpdatePlayerStats","functionParameter":{"highScore":-5000}})", a.ticket, 400,
         "CloudFunctionArgumentsInvalid"},
        {"no ticket", "ExecuteCloudFunction", push, "", 401, "NotAuthenticated"},
        {"an unknown ticket", "ExecuteCloudFunction", push, std::string(32, '0'), 401, "NotAuthenticated"},
        {"a forged ticket", "ExecuteCloudFunction", push,
         a.ticket.substr(0, 31) + (a.ticket[31] == 'a' ? "b" : "a"), 401, "NotAuthenticated"},
        {"a ticket of another form", "ExecuteCloudFunction", push, "' OR 1=1 --", 401, "NotAuthenticated"},
        {"a direct statistics write", "UpdatePlayerStatistics",
         R"({"statistics":[{"statisticName":"AllTimeLeaderboard","value":5000}]})", a.ticket, 403,
         "NotAllowed"},
        {"another player's profile", "GetPlayerProfile",
         json{{"playerId", b.id}, {"showDisplayName", true}}.dump(), a.ticket, 403, "NotAllowed"},
        {"the board around another player", "GetLeaderboardAroundPlayer",
         json{{"statisticName", "AllTimeLeaderboard"}, {"playerId", b.id}}.dump(), a.ticket, 403,
         "NotAllowed"},
        {"a long name", "UpdateDisplayName", json{{"displayName", std::string(26, 'n')}}.dump(), a.ticket,
         400, "InvalidDisplayName"},
        {"a very long name", "UpdateDisplayName", json{{"displayName", std::string(5000, 'n')}}.dump(),
         a.ticket, 400, "InvalidParams"},
        {"a non-ASCII name", "UpdateDisplayName", json{{"displayName", "Zo\xC3\xAB"}}.dump(), a.ticket, 400,
         "InvalidDisplayName"},
        {"a name in another script", "UpdateDisplayName",
         json{{"displayName", "\xE5\x90\x8D\xE5\x89\x8D\xE5\x90\x8D"}}.dump(), a.ticket, 400,
         "InvalidDisplayName"},
        {"a title the server does not serve", "LoginWithDeviceId",
         R"({"titleId":"OTHERGAME","deviceId":"device-C","createAccount":true})", "", 400, "UnknownTitle"},
    };
    for (const Case& c : cases) {
        Answer answer = Post(c.operation, c.body, c.ticket);
        // EXPECT lets the remaining cases run after a failure, and c.what tells which one it was.
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body.dump();
        EXPECT_EQ(answer.body.value("error", ""), c.error) << c.what << ": " << answer.body.dump();
        EXPECT_FALSE(answer.body.value("message", "").empty()) << c.what;
    }
    // Read after the whole table: one statistic, still at 100, means that neither the refused
    // pushes nor the direct write left anything.
    const json stats = Stats(a);
    ASSERT_EQ(stats["statistics"].size(), 1u) << stats.dump();
    EXPECT_EQ(stats["statistics"][0]["value"], 100);
    // Player a never had an accepted name, so the profile must not hold the field at all.
    EXPECT_FALSE(Post("GetPlayerProfile", json{{"showDisplayName", true}}, a.ticket)
                     .body["playerProfile"]
                     .contains("displayName"));
    EXPECT_EQ(Post("LoginWithDeviceId",
                   std::string(R"({"titleId":"OTHERGAME","deviceId":"device-C","createAccount":false})"))
                  .status,
              400);

    // The operations answer to POST: a GET on a real operation's path is 404, the same as a POST
    // to an unknown one.
    EXPECT_EQ(http->Get("/v1/GetPlayerStatistics")->status, 404);
    EXPECT_EQ(Post("DropEverything", json::object(), a.ticket).status, 404);
    // Last on purpose: it shows that the server still answers after all the refused requests.
    EXPECT_EQ(http->Get("/healthz")->status, 200);
}

TEST_F(ServerBadInput, SqlMetacharactersAreKeptAsPlainText) {
    Player a = LogIn("'; DELETE FROM players; --");
    Player b = LogIn("device-B\" OR \"1\"=\"1");
    // If the quoted OR had been run as part of a condition, the second login could have matched
    // the first player's row.
    EXPECT_NE(a.id, b.id);
    ASSERT_EQ(Push(a, 300).status, 200);
    ASSERT_EQ(Push(b, 200).status, 200);
    Answer named = Post("UpdateDisplayName", json{{"displayName", "x'); DROP TABLE s;--"}}, a.ticket);
    ASSERT_EQ(named.status, 200) << named.body.dump();
    const json top = Top();
    // Both rows are still there, and a leads with 300 against 200. The name must come back
    // character for character, neither escaped nor cut at the quote.
    ASSERT_EQ(top["leaderboard"].size(), 2u) << top.dump();
    EXPECT_EQ(top["leaderboard"][0]["displayName"], "x'); DROP TABLE s;--");
    // The same device text finds the same player again, so it was stored and compared as a plain
    // value.
    EXPECT_EQ(LogIn("'; DELETE FROM players; --").id, a.id);
}

TEST_F(ServerBadInput, AnExpiredTicketIsRefused) {
    Player a = LogIn("device-A");
    // Only the clock moves, by 2678400 seconds, one day more than the session's life. The ticket
    // and the server stay the same, so the refusal can come from nothing but age.
    SetNow(1773230400 + 31LL * 24 * 3600);  // past the thirty days a session lasts
    Answer answer = Post("GetPlayerStatistics", json::object(), a.ticket);
    EXPECT_EQ(answer.status, 401);
    EXPECT_EQ(answer.body.value("error", ""), "NotAuthenticated");
}

TEST_F(ServerBadInput, AThousandRequestsInASecondFromOneSessionAreCutOff) {
    Player a = LogIn("device-A");
    int passed = 0;
    int refused = 0;
    int highestPassed = 0;
    // Real time has to be measured here, because the clock file stands still during this test.
    const auto start = std::chrono::steady_clock::now();
    // The scores rise with each push, so the stored value tells which push was the last to be
    // accepted.
    for (int score = 1; score <= 1000; ++score) {
        const int status = Push(a, score).status;
        if (status == 200) {
            ++passed;
            highestPassed = score;
        } else if (status == 429) {
            ++refused;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A request with another status, or with no answer, is counted in neither number and makes the
    // sum fall short.
    EXPECT_EQ(passed + refused, 1000);
    // The session's allowance: a burst of 40 and 10 a second after it.
    EXPECT_LE(passed, 40 + static_cast<int>(10 * seconds) + 1) << seconds << " s";
    // If the loop takes half a second, at most 40 + 5 + 1 = 46 pushes may pass and at least 954
    // must be refused. The extra 1 makes up for the fraction that the cast cuts off.
    EXPECT_GE(refused, 1000 - 40 - static_cast<int>(10 * seconds) - 1);
    // The first session has used up its allowance and could be refused this read as well; a new
    // login brings an allowance of its own.
    const json stats = Stats(LogIn("device-A"));  // a new session of the same player
    // Nothing of a refused push was stored.
    ASSERT_EQ(stats.value("statistics", json::array()).size(), 1u) << stats.dump();
    EXPECT_EQ(stats["statistics"][0]["value"], highestPassed);
}

TEST_F(ServerBadInput, RequestsAreLoggedWithoutTicketsOrDevicesAndSigtermStopsCleanly) {
    Player a = LogIn("secret-device-42");
    Post("GetPlayerStatistics", json::object(), a.ticket);
    // The log comes from another process and may arrive after the answer does, so the test waits
    // for the line before it stops the server.
    ASSERT_TRUE(server->WaitForOutput("POST /v1/GetPlayerStatistics 200 "));
    EXPECT_EQ(server->Stop(), 0);
    // Taken after the stop, so that the closing message is in it as well.
    const std::string log = server->Output();
    EXPECT_NE(log.find("POST /v1/LoginWithDeviceId 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("racer-server: stopped"), std::string::npos) << log;
    EXPECT_EQ(log.find(a.ticket), std::string::npos) << log;
    EXPECT_EQ(log.find("secret-device-42"), std::string::npos) << log;
}

}  // namespace
