// One table of cases that every transport of the back end must answer alike: log-in, statistics,
// raise-only pushes, names, both leaderboards and their order, the weekly reset, sessions across
// a restart. Each case runs once per transport.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <fstream>
#include "BackendContractSupport.h"

#include "core/Scene.h"
#include "online/BackendController.h"
#include "online/EmbeddedBackendClient.h"
#include "online/HttpBackendClient.h"
#include "online/LeaderboardScreen.h"
#include "postgres/PostgresBackendStore.h"
#include "redis/RedisLeaderboardStore.h"
#include "service/SqliteBackend.h"
#include "services/Services.h"
#include "support/BackendEngines.h"
#include "support/ServerProcess.h"
#include "ui/Text.h"

using namespace BackendContract;
using namespace std::chrono;
using Player = Driver::Player;
namespace Stores = Stores;

namespace {

// Builds a UTC time point, noon unless a time is given. At(2024/12/29, 23, 59, 59) lies one second
// before At(2024/12/30, 0, 0, 0), the step the weekly-reset case depends on.
system_clock::time_point At(year_month_day day, int hour = 12, int minute = 0, int second = 0) {
    return sys_days{day} + hours{hour} + minutes{minute} + seconds{second};
}

// Runs the service in the test process and hands it to every client it makes. The service's files
// lie in the base class's folder, which is destroyed after this class's own members, so the
// service reference is dropped while the folder still exists.
class EmbeddedDriver final : public Driver {
public:
    EmbeddedDriver() { Open(); }
    std::shared_ptr<BackendClient> NewClient(const std::string& title) override {
        auto client = std::make_shared<EmbeddedBackendClient>(service_, scene.mainThread());
        client->settings().titleId = title;
        return client;
    }
    // Writes through the shared time point instead of replacing it. The service's clock holds the
    // same pointer, so it reads the new time without being reopened.
    void SetNow(system_clock::time_point now) override { *now_ = now; }
    // Opens the same file again and replaces the service. The clock's time point is kept, so a
    // time set before the restart still holds after it.
    void Restart() override { Open(); }

private:
    void Open() {
        BackendService::Options options;
        // The clock captures the shared pointer by value and not `this`, so it stays valid for as
        // long as the service holds it.
        options.clock = [now = now_] { return *now; };
        service_ = OpenSqliteBackend(folder.path() / "backend.db", std::move(options));
    }
    // Starts at noon UTC on 11 March 2026. The session case counts its 31 days from this same
    // date, so the start value in each driver and that case have to change together.
    std::shared_ptr<system_clock::time_point> now_ =
        std::make_shared<system_clock::time_point>(At(year{2026} / 3 / 11));
    std::shared_ptr<BackendService> service_;
};

// A racer-server on a free loopback port, on a SQLite file in the test's folder, its clock read
// from a file the test writes. A restart comes back on the same port and file.
class ServerDriver final : public Driver {
public:
    // The clock file is written before the server starts, because its path is on the server's
    // command line. Port 0 asks the system for a free port; a restart passes the real number
    // instead.
    ServerDriver() {
        SetNow(At(year{2026} / 3 / 11));
        Start(0);
    }
    std::shared_ptr<BackendClient> NewClient(const std::string& title) override {
        // An empty address stands in while there is no server object, so the pointer is not
        // dereferenced when null.
        auto client = std::make_shared<HttpBackendClient>(server_ ? server_->url() : "", scene.mainThread());
        client->settings().titleId = title;
        return client;
    }
    void SetNow(system_clock::time_point now) override {
        // Writes whole seconds since the Unix epoch as decimal text, dropping fractions: midnight
        // UTC on 30 December 2024 becomes 1735516800. Opening the stream replaces the old content,
        // and the temporary closes at the end of the statement, so the value is out before the
        // next request is made.
        std::ofstream(folder.path() / "now") << duration_cast<seconds>(now.time_since_epoch()).count();
    }
    void Restart() override {
        // The port must be read before the reset destroys the server object. The old server goes
        // before the new one starts, since both use the same port and database file. Keeping the
        // port lets clients made earlier go on using their address.
        const int port = server_->port();
        server_.reset();
        Start(port);
    }
    bool Running() const { return server_ && server_->Running(); }

private:
    void Start(int port) {
        // The database and clock paths are the same on every start, so data and time carry over a
        // restart. The server listens on loopback alone.
        server_ = std::make_unique<TestSupport::ServerProcess>(
            RACER_SERVER_PATH,
            std::vector<std::string>{"--db", "sqlite:" + (folder.path() / "server.db").string(), "--listen",
                                     "127.0.0.1:" + std::to_string(port), "--clock-file",
                                     (folder.path() / "now").string(), "--quiet"});
        // Records the server's output as a failure but lets the constructor finish;
        // MakeServerDriver then checks Running() and returns null.
        EXPECT_TRUE(server_->Running()) << server_->Output();
    }
    // Declared in the derived class, so it is destroyed before the base's folder, which holds the
    // server's database and clock file.
    std::unique_ptr<TestSupport::ServerProcess> server_;
};

// The service in the process on a fresh database of the test's PostgreSQL, its boards either in
// PostgreSQL itself or in the test's Redis (copied once, so that they are read from Redis). A
// restart opens new stores on the same data.
class PostgresDriver final : public Driver {
public:
    explicit PostgresDriver(bool withRedis) : withRedis_(withRedis) {
        TestSupport::BackendEngines& engines = TestSupport::BackendEngines::Shared();
        // A new database for each driver keeps players and scores of one case out of the next. The
        // address is kept so that Restart() reaches the same data.
        url_ = engines.postgres.NewDatabase();
        Open();
        // Null when the boards stay in PostgreSQL, and also when the store could not be opened, so
        // neither case touches Redis.
        if (boards_) {
            redisFlush_ = std::make_unique<Stores::RedisConnection>(
                Stores::RedisAddress{"127.0.0.1", engines.redis.port()}, std::chrono::milliseconds{1000});
            // All drivers share one Redis, so boards left by an earlier case have to go. This must
            // come before Rebuild(), or it would wipe the boards just copied.
            redisFlush_->Command({"FLUSHALL"});
            EXPECT_TRUE(boards_->Rebuild().trusted);
        }
    }
    std::shared_ptr<BackendClient> NewClient(const std::string& title) override {
        auto client = std::make_shared<EmbeddedBackendClient>(service_, scene.mainThread());
        client->settings().titleId = title;
        return client;
    }
    void SetNow(system_clock::time_point now) override { *now_ = now; }
    void Restart() override { Open(); }
    // Open() creates a service even when the store failed to open, so a non-null pointer alone
    // proves nothing; the availability check decides.
    bool Running() const { return service_ && service_->IsAvailable(); }

private:
    // Builds the store, the boards and the service anew on the same address and the same clock.
    // The constructor and Restart() share it, but flushing and rebuilding Redis stay in the
    // constructor, so a restart finds the boards as they were.
    void Open() {
        BackendService::Options options;
        options.clock = [now = now_] { return *now; };
        std::string error;
        std::shared_ptr<Stores::PostgresBackendStore> store =
            Stores::PostgresBackendStore::Open(url_, 4, Stores::PostgresBackendStore::Sync::Full, error);
        EXPECT_TRUE(store) << error;
        // The PostgreSQL store also serves as the leaderboard store, so without Redis one object
        // fills both roles.
        std::shared_ptr<LeaderboardStore> boards = store;
        if (withRedis_ && store) {
            // Wraps the same PostgreSQL store and uses the same clock as the service, so both
            // agree on the current week. It has to be built before `options` is moved into the
            // service below, because it reads options.clock.
            boards_ = std::make_shared<Stores::RedisLeaderboardStore>(
                Stores::RedisAddress{"127.0.0.1", TestSupport::BackendEngines::Shared().redis.port()}, store,
                options.clock);
            boards = boards_;
        }
        service_ = std::make_shared<BackendService>(store, boards, std::move(options));
    }
    bool withRedis_;
    std::string url_;
    std::shared_ptr<system_clock::time_point> now_ =
        std::make_shared<system_clock::time_point>(At(year{2026} / 3 / 11));
    // Kept under its concrete type beside the service, because the constructor needs it to call
    // Rebuild().
    std::shared_ptr<Stores::RedisLeaderboardStore> boards_;
    std::unique_ptr<Stores::RedisConnection> redisFlush_;
    std::shared_ptr<BackendService> service_;
};

// Keeps the order of the result, so comparing with an expected list checks both who is on the page
// and in which order.
std::vector<std::string> Ids(const LeaderboardResult& result) {
    std::vector<std::string> ids;
    for (const LeaderboardEntry& entry : result.leaderboard) ids.push_back(entry.playerId);
    return ids;
}
// These are the back end's own positions, counted from 0; the game's table shows them differently.
std::vector<int> Positions(const LeaderboardResult& result) {
    std::vector<int> positions;
    for (const LeaderboardEntry& entry : result.leaderboard) positions.push_back(entry.position);
    return positions;
}

// Twelve players scoring 1200, 1100, ... 100 all time and 60, 55, ... 5 this week; the last two
// without a display name.
std::vector<Player> TwelvePlayers(Driver& d) {
    // A player's index here is also its zero-based position on both boards: player 6 has 600 all
    // time and 30 this week, and six players stand above it on each. The cases rely on this to
    // work out the expected rows.
    std::vector<Player> players;
    for (int i = 0; i < 12; ++i) {
        // The device names are fixed, so a case can log in to one of these accounts again, as the
        // game table does with "device-5".
        players.push_back(d.LogIn("device-" + std::to_string(i)));
        if (i < 10) {
            EXPECT_TRUE(d.Rename(players.back(), "Player" + std::to_string(i)).ok());
        }
        EXPECT_TRUE(
            d.Push(players.back(), {{"highScore", 1200 - 100 * i}, {"weeklyHighScore", 60 - 5 * i}}).ok());
    }
    return players;
}

// The game's own leaderboard table (the back-end controller filling the rows of a leaderboard
// screen) on a client of the transport, logged in as `device`.
struct GameTable {
    // Both pointers refer to objects in the driver's scene and own nothing, so a table must not
    // outlive its driver.
    BackendController* controller = nullptr;
    Engine::SceneObject* content = nullptr;

    GameTable(Driver& d, const std::string& device) {
        Engine::Scene& scene = d.scene;
        // Set before any frame runs, so that the controller logs in with this device.
        scene.services().OverrideDeviceId(device);
        BackendController::backendController = {};  // this table's controller is the one instance
        Engine::SceneObject& screenObject = scene.CreateObject("LeaderboardScreen");
        screenObject.SetActive(false);  // only its table is used
        auto& screen = screenObject.AddComponent<LeaderboardScreen>();
        content = &scene.CreateObject("Content", &screenObject);
        screen.leaderboardContent = *content;
        Engine::SceneObject& row = scene.CreateTemplate("Row");
        // The order matters: Rows() reads the labels as children 0, 1 and 2.
        for (const char* label : {"Position", "Name", "Score"})
            scene.CreateObject(label, &row).AddComponent<Engine::Text>();
        screen.leaderboardElement = row;
        controller = &scene.CreateObject("BackendController").AddComponent<BackendController>();
        controller->leaderboardScreen = screen;
        // The client and title are in place before the first frames, in which the controller logs
        // in.
        controller->client = d.NewClient(kTitle);
        controller->titleId = kTitle;
        scene.RunFrames(3, 0.02f);  // logged in, statistics and account information read
    }

    // The rows as "position name score".
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (const Engine::SceneObject* row : content->Children()) {
            // Rows of an earlier fill can still be children while they wait to be destroyed.
            // Without this check, asking for the weekly board after the all-time one could count
            // old rows along with the new.
            if (row->IsDestroyPending()) continue;
            std::string text;
            for (int i = 0; i < 3; ++i)
                text += (i ? " " : "") + row->GetChild(i)->GetComponent<Engine::Text>()->text;
            rows.push_back(text);
        }
        return rows;
    }
};

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The function returns void, as the ASSERT macros require; a failed ASSERT ends the
// case there.
struct Case {
    const char* name;
    std::function<void(Driver&)> run;
};

// Tests refer to cases by index. The table is a local static, built on first use, so it is ready
// when the tests are registered, whatever the order of static initialisation.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"LogInCreatesOneAccountPerDeviceAndTitle",
         [](Driver& d) {
             Player a{d.NewClient(kTitle), {}};
             auto first = d.TryLogIn(a, "device-A");
             ASSERT_TRUE(first.ok()) << first.error.GenerateErrorReport();
             EXPECT_TRUE(first.result->newlyCreated);
             EXPECT_FALSE(first.result->playerId.empty());
             // Logs in with account creation turned off, which shows that the existing account is
             // found and not made anew. The identifier stays, but the login issues a new session
             // ticket.
             auto again = d.TryLogIn(a, "device-A", false);
             ASSERT_TRUE(again.ok());
             EXPECT_FALSE(again.result->newlyCreated);
             EXPECT_EQ(again.result->playerId, first.result->playerId);
             EXPECT_NE(again.result->sessionTicket, first.result->sessionTicket);
             EXPECT_NE(d.LogIn("device-B").id, first.result->playerId);

             // Await passes a success and a failure callback to the client call and gives back the
             // outcome as one value, so the case reads in sequence.
             auto info = d.Await<AccountInfoResult>(
                 [&](auto ok, auto fail) { a.client->GetAccountInfo({}, ok, fail); });
             ASSERT_TRUE(info.ok()) << info.error.GenerateErrorReport();
             EXPECT_EQ(info.result->playerId, first.result->playerId);
             // An account without a name has no value here, whereas a leaderboard row for such a
             // player carries an empty string.
             EXPECT_FALSE(info.result->displayName.has_value());
         }},
        {"LogInRefusals",
         [](Driver& d) {
             struct Refused {
                 const char* what;
                 std::string title, device;
                 bool create;
                 BackendErrorCode code;
             };
             const std::vector<Refused> refusals = {
                 {"unknown device without account creation", kTitle, "new-device", false,
                  BackendErrorCode::AccountNotFound},
                 {"empty device identifier", kTitle, "", true, BackendErrorCode::InvalidParams},
                 {"no title in the settings", "", "device", true, BackendErrorCode::TitleNotSet},
             };
             for (const Refused& r : refusals) {
                 Player p{d.NewClient(r.title), {}};
                 auto login = d.TryLogIn(p, r.device, r.create);
                 ASSERT_FALSE(login.ok()) << r.what;
                 EXPECT_EQ(login.error.code, r.code) << r.what << ": " << login.error.GenerateErrorReport();
                 EXPECT_EQ(login.error.apiName, "LoginWithDeviceId");
             }
             // This client has never logged in, so the request is refused before there is any
             // player to read.
             Player never{d.NewClient(kTitle), {}};
             auto stats = d.Statistics(never);
             ASSERT_FALSE(stats.ok());
             EXPECT_EQ(stats.error.code, BackendErrorCode::NotAuthenticated);
         }},
        {"StatisticsStartEmptyAndBelongToTheirPlayer",
         [](Driver& d) {
             Player a = d.LogIn("device-A");
             Player b = d.LogIn("device-B");
             auto empty = d.Statistics(a);
             ASSERT_TRUE(empty.ok()) << empty.error.GenerateErrorReport();
             EXPECT_TRUE(empty.result->statistics.empty());
             // The push's argument names differ from the statistics they feed: highScore goes to
             // AllTimeLeaderboard and weeklyHighScore to WeeklyLeaderboard. The reads below expect
             // them in that order.
             ASSERT_TRUE(d.Push(a, {{"highScore", 900}, {"weeklyHighScore", 120}}).ok());
             auto read = d.Statistics(a);
             ASSERT_EQ(read.result->statistics.size(), 2u);
             EXPECT_EQ(read.result->statistics[0].statisticName, "AllTimeLeaderboard");
             EXPECT_EQ(read.result->statistics[0].value, 900);
             EXPECT_EQ(read.result->statistics[1].statisticName, "WeeklyLeaderboard");
             EXPECT_EQ(read.result->statistics[1].value, 120);
             EXPECT_TRUE(d.Statistics(b).result->statistics.empty());
         }},
        {"PushesOnlyRaise",
         [](Driver& d) {
             Player a = d.LogIn("device-A");
             auto first = d.Push(a, {{"highScore", 900}, {"weeklyHighScore", 120}});
             ASSERT_TRUE(first.ok()) << first.error.GenerateErrorReport();
             EXPECT_EQ(first.result->functionName, "UpdatePlayerStats");
             // One value is lower and one higher than stored, which shows that each statistic is
             // judged alone: 500 leaves 900 in place, while 150 replaces 120.
             auto second = d.Push(a, {{"highScore", 500}, {"weeklyHighScore", 150}});
             ASSERT_TRUE(second.ok());
             EXPECT_EQ(second.result->functionResult.at("messageValue"),
                       "AllTimeLeaderboard stays 900; WeeklyLeaderboard is now 150");
             EXPECT_EQ(d.Stat(a, "AllTimeLeaderboard"), 900);
             EXPECT_EQ(d.Stat(a, "WeeklyLeaderboard"), 150);

             // Arguments must be an object of known names with whole numbers from 0 to 2147483647;
             // 2147483648 is one too many. The pair with a null also holds a valid 9000, so
             // applying it in part would show as 9000 instead of 900 in the check further down.
             for (const nlohmann::json& bad : std::vector<nlohmann::json>{
                      nlohmann::json::array({1, 2}),
                      {{"highScore", "9000"}},
                      {{"highScore", 1.5}},
                      {{"highScore", -1}},
                      {{"highScore", 2147483648LL}},
                      {{"highScore", 9000}, {"weeklyHighScore", nullptr}},
                      {{"score", 9000}},
                  }) {
                 auto refused = d.Push(a, bad);
                 ASSERT_FALSE(refused.ok()) << bad.dump();
                 EXPECT_EQ(refused.error.code, BackendErrorCode::CloudFunctionArgumentsInvalid) << bad.dump();
             }
             auto unknown = d.Await<ExecuteCloudFunctionResult>([&](auto ok, auto fail) {
                 a.client->ExecuteCloudFunction({"GrantCoins", {{"highScore", 1}}, false}, ok, fail);
             });
             EXPECT_EQ(unknown.error.code, BackendErrorCode::CloudFunctionNotFound);
             // A client may not write statistics itself, even with a well-formed request; scores
             // go through the cloud function, which enforces the raise-only rule.
             auto direct = d.Await<UpdatePlayerStatisticsResult>([&](auto ok, auto fail) {
                 a.client->UpdatePlayerStatistics({{{"AllTimeLeaderboard", 1}}}, ok, fail);
             });
             EXPECT_EQ(direct.error.code, BackendErrorCode::NotAllowed);
             EXPECT_EQ(d.Stat(a, "AllTimeLeaderboard"), 900);  // nothing of a refused call was applied
             // The highest accepted value, the neighbour of the one refused above.
             EXPECT_EQ(d.Push(a, {{"highScore", 2147483647}}).ok(), true);
             EXPECT_EQ(d.Stat(a, "AllTimeLeaderboard"), 2147483647);
         }},
        {"DisplayNames",
         [](Driver& d) {
             Player a = d.LogIn("device-A");
             Player b = d.LogIn("device-B");
             struct Name {
                 std::string name;
                 bool accepted;
             };
             // A name has 3 to 25 printable ASCII characters; spaces alone are enough. The DROP
             // TABLE text is refused for its 26 characters and not for its quote, since the
             // shorter "Robert'); --" is accepted and must come back unchanged. The name ending in
             // bytes C3 AB fits the length but is not ASCII.
             const std::vector<Name> names = {
                 {"ab", false},
                 {"abc", true},
                 {std::string(25, 'x'), true},
                 {std::string(26, 'x'), false},
                 {"a\tb", false},
                 {"Zo\xC3\xAB", false},
                 {"Jo Doe!", true},
                 {"", false},
                 {"ab\x7F", false},
                 {"   ", true},
                 {"x'; DROP TABLE players; --", false},
                 {"Robert'); --", true},
             };
             for (const Name& n : names) {
                 auto outcome = d.Rename(a, n.name);
                 EXPECT_EQ(outcome.ok(), n.accepted) << '"' << n.name << '"';
                 if (outcome.ok())
                     EXPECT_EQ(outcome.result->displayName, n.name);
                 else
                     EXPECT_EQ(outcome.error.code, BackendErrorCode::InvalidDisplayName)
                         << '"' << n.name << '"';
             }
             ASSERT_TRUE(d.Rename(a, "Racer").ok());
             // Names are unique without regard to case, so a different spelling of "Racer" is
             // still taken.
             auto taken = d.Rename(b, "rACER");
             ASSERT_FALSE(taken.ok());
             EXPECT_EQ(taken.error.code, BackendErrorCode::NameNotAvailable);
             EXPECT_TRUE(d.Rename(a, "RACER").ok());  // the holder may change the case of its own name
             ASSERT_TRUE(d.Rename(a, "Driver").ok());
             EXPECT_TRUE(d.Rename(b, "racer").ok());  // freed by the rename

             auto profile = d.Profile(a);
             ASSERT_TRUE(profile.ok()) << profile.error.GenerateErrorReport();
             EXPECT_EQ(profile.result->playerProfile.playerId, a.id);
             EXPECT_EQ(profile.result->playerProfile.displayName, "Driver");
             Player unnamed = d.LogIn("device-C");
             EXPECT_FALSE(d.Profile(unnamed).result->playerProfile.displayName.has_value());
             EXPECT_EQ(d.Profile(b, a.id).error.code, BackendErrorCode::NotAllowed);  // another player's
         }},
        {"TopTenInBoardOrder",
         [](Driver& d) {
             std::vector<Player> players = TwelvePlayers(d);
             auto top = d.Top(players[0], "AllTimeLeaderboard");
             ASSERT_TRUE(top.ok()) << top.error.GenerateErrorReport();
             ASSERT_EQ(top.result->leaderboard.size(), 10u);
             EXPECT_EQ(Positions(*top.result), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
             EXPECT_EQ(top.result->leaderboard[0].statValue, 1200);
             EXPECT_EQ(top.result->leaderboard[0].displayName, "Player0");
             EXPECT_EQ(top.result->leaderboard[9].playerId, players[9].id);
             // The last argument is the position to start from. With twelve players, starting at
             // 10 leaves two rows, which keep their board positions 10 and 11.
             auto rest = d.Top(players[0], "AllTimeLeaderboard", 10);
             EXPECT_EQ(Ids(*rest.result), (std::vector<std::string>{players[10].id, players[11].id}));
             EXPECT_EQ(rest.result->leaderboard[0].displayName, "");
             EXPECT_EQ(Positions(*rest.result), (std::vector<int>{10, 11}));
             auto weekly = d.Top(players[0], "WeeklyLeaderboard");
             ASSERT_EQ(weekly.result->leaderboard.size(), 10u);
             EXPECT_EQ(weekly.result->leaderboard[1].statValue, 55);
             // An unknown statistic gives an empty board, not an error.
             EXPECT_TRUE(d.Top(players[0], "NoSuchStatistic").result->leaderboard.empty());
             // Equal scores rank by who reached the score first.
             d.Push(players[11], {{"highScore", 1200}});
             top = d.Top(players[0], "AllTimeLeaderboard");
             EXPECT_EQ(top.result->leaderboard[0].playerId, players[0].id);
             EXPECT_EQ(top.result->leaderboard[1].playerId, players[11].id);
         }},
        {"TenAroundThePlayer",
         [](Driver& d) {
             std::vector<Player> players = TwelvePlayers(d);
             struct Around {
                 int player, firstPosition;
             };
             // The page starts five places above the player but stays within the board, so with
             // twelve players its start lies between 0 and 2. Player 6 gives 6 - 5 = 1, player 5
             // gives 0, player 0 is held at 0, and player 11 would give 6 but is held at 2 to fill
             // ten rows.
             for (const Around c : {Around{6, 1}, Around{0, 0}, Around{11, 2}, Around{5, 0}}) {
                 // Players 5 and 11 pass their own identifier and players 6 and 0 do not; both
                 // forms must centre on the caller.
                 auto around = d.Around(players[c.player], c.player % 2 ? players[c.player].id : "");
                 ASSERT_TRUE(around.ok()) << around.error.GenerateErrorReport();
                 ASSERT_EQ(around.result->leaderboard.size(), 10u) << c.player;
                 EXPECT_EQ(around.result->leaderboard.front().position, c.firstPosition) << c.player;
                 // The player's row is its position less the first one: player 11 on a page from 2
                 // is at index 9, the last row.
                 EXPECT_EQ(around.result->leaderboard[c.player - c.firstPosition].playerId,
                           players[c.player].id);
             }
             Player unranked = d.LogIn("device-unranked");
             EXPECT_TRUE(d.Around(unranked).result->leaderboard.empty());
             EXPECT_EQ(d.Around(unranked, players[0].id).error.code, BackendErrorCode::NotAllowed);
             // Asking for zero rows is an invalid request, not an empty page.
             auto badCount = d.Await<LeaderboardResult>([&](auto ok, auto fail) {
                 unranked.client->GetLeaderboard({"AllTimeLeaderboard", 0, 0}, ok, fail);
             });
             EXPECT_EQ(badCount.error.code, BackendErrorCode::InvalidParams);
         }},
        {"TheGamesTableNumbersItsRowsAndMarksThePlayer",
         [](Driver& d) {
             std::vector<Player> players = TwelvePlayers(d);
             // Logs in to the account TwelvePlayers made for this device, so its row gets the
             // mark. Position 5 is shown as 6, with 1200 - 500 = 700 all time and 60 - 25 = 35 for
             // the week.
             GameTable table(d, "device-5");
             table.controller->GetAlltimeLeaderboard();
             d.scene.Tick(0.02f);
             std::vector<std::string> rows = table.Rows();
             ASSERT_EQ(rows.size(), 10u);
             EXPECT_EQ(rows[0], "1. Player0 1200");
             EXPECT_EQ(rows[5], "6. Player5 (You) 700");
             EXPECT_EQ(rows[9], "10. Player9 300");
             table.controller->GetWeeklyLeaderboard();
             d.scene.Tick(0.02f);
             EXPECT_EQ(table.Rows().at(5), "6. Player5 (You) 35");

             GameTable last(d, "device-11");  // ranked 12th, without a name
             last.controller->GetLeaderboardAroundPlayer();
             d.scene.Tick(0.02f);
             rows = last.Rows();
             ASSERT_EQ(rows.size(), 10u);
             EXPECT_EQ(rows[0], "1. Player2 1000");  // numbered from 1 whatever the rank
             // The label is "10.", the unnamed player's name text is " (You)", and Rows() adds a
             // space between them, hence two spaces.
             EXPECT_EQ(rows[9], "10.  (You) 100");
         }},
        {"TheWeeklyBoardStartsAfreshEachIsoWeek",
         [](Driver& d) {
             d.SetNow(At(year{2024} / 12 / 29, 23, 59, 59));  // Sunday of week 52 of 2024, UTC
             Player a = d.LogIn("device-A");
             Player b = d.LogIn("device-B");
             d.Push(a, {{"highScore", 500}, {"weeklyHighScore", 500}});
             d.Push(b, {{"highScore", 300}, {"weeklyHighScore", 300}});
             ASSERT_EQ(d.Top(a, "WeeklyLeaderboard").result->leaderboard.size(), 2u);

             // One second later. This Monday is still in calendar year 2024 but in ISO year 2025,
             // so a week has to be identified by its ISO year and not by the calendar year.
             d.SetNow(At(year{2024} / 12 / 30, 0, 0, 0));  // Monday: week 1 of 2025
             // Last week's score reads as no value at all, not as 0.
             EXPECT_EQ(d.Stat(a, "WeeklyLeaderboard"), std::nullopt);
             EXPECT_EQ(d.Stat(a, "AllTimeLeaderboard"), 500);
             EXPECT_TRUE(d.Top(a, "WeeklyLeaderboard").result->leaderboard.empty());
             d.Push(a, {{"highScore", 100}, {"weeklyHighScore", 100}});  // lower than last week's
             EXPECT_EQ(d.Stat(a, "WeeklyLeaderboard"), 100);
             EXPECT_EQ(d.Stat(a, "AllTimeLeaderboard"), 500);
             const auto weekly = d.Top(a, "WeeklyLeaderboard");
             // The other player has pushed nothing in the new week, so its 300 from last week must
             // not appear.
             ASSERT_EQ(weekly.result->leaderboard.size(), 1u);
             EXPECT_EQ(weekly.result->leaderboard[0].playerId, a.id);
         }},
        {"SessionsOutliveARestartAndAreRenewedOnExpiry",
         [](Driver& d) {
             Player a = d.LogIn("device-A");
             d.Push(a, {{"highScore", 70}});
             d.Restart();
             // Uses the session from before the restart, without a new login by the case.
             EXPECT_EQ(d.Stat(a, "AllTimeLeaderboard"), 70);
             EXPECT_EQ(d.LogIn("device-A").id, a.id);
             // Past the session's lifetime the client logs in again once and repeats the request.
             d.SetNow(At(year{2026} / 3 / 11) + days{31});
             EXPECT_EQ(d.Stat(a, "AllTimeLeaderboard"), 70);
             // A client that has never logged in has no login to repeat, so it is still refused;
             // renewal does not turn into a first login.
             Player never{d.NewClient(kTitle), {}};
             EXPECT_EQ(d.Statistics(never).error.code, BackendErrorCode::NotAuthenticated);
         }},
    };
    return cases;
}

using DriverFactory = std::unique_ptr<Driver> (*)();
// Why a transport cannot run here (its engines are not installed), or empty when it can.
using Missing = std::string (*)();
// A null `missing` means that the transport needs no check and is always run.
struct Transport {
    const char* name;
    DriverFactory make;
    Missing missing = nullptr;
    // GoogleTest finds this by argument-dependent lookup and prints the name instead of the
    // struct's bytes.
    friend void PrintTo(const Transport& transport, std::ostream* out) { *out << transport.name; }
};

class BackendContractTest : public ::testing::TestWithParam<std::tuple<Transport, std::size_t>> {};

// An engine that is not installed skips the test, while a driver that fails to start is a failure.
// The driver is made inside the test, so every case starts with fresh data, and it is destroyed
// when the test ends.
TEST_P(BackendContractTest, Case) {
    const auto& [transport, index] = GetParam();
    if (transport.missing) {
        const std::string why = transport.missing();
        if (!why.empty()) GTEST_SKIP() << why;
    }
    std::unique_ptr<Driver> driver = transport.make();
    ASSERT_TRUE(driver);
    Cases()[index].run(*driver);
}

std::vector<std::size_t> CaseIndices() {
    std::vector<std::size_t> indices(Cases().size());
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = i;
    return indices;
}

std::string MissingPostgres() {
    const auto& engines = TestSupport::BackendEngines::Shared();
    return engines.postgres.available() ? "" : engines.postgres.reason();
}
// Redis alone is not enough, because its boards are copied from PostgreSQL; a missing PostgreSQL
// is therefore reported first.
std::string MissingPostgresRedis() {
    const auto& engines = TestSupport::BackendEngines::Shared();
    if (!engines.postgres.available()) return engines.postgres.reason();
    return engines.redis.available() ? "" : engines.redis.reason();
}

// Combine pairs every transport with every case, so a case added to the table runs on all of them.
// The last argument builds names such as "Server_TopTenInBoardOrder", which can be used to filter
// for one pair.
INSTANTIATE_TEST_SUITE_P(
    Transports, BackendContractTest,
    ::testing::Combine(
        ::testing::Values(Transport{"Embedded", &MakeEmbeddedDriver}, Transport{"Server", &MakeServerDriver},
                          Transport{"Postgres", &MakePostgresDriver, &MissingPostgres},
                          Transport{"PostgresRedis", &MakePostgresRedisDriver, &MissingPostgresRedis}),
        ::testing::ValuesIn(CaseIndices())),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + Cases()[std::get<1>(info.param)].name;
    });

}  // namespace

std::unique_ptr<Driver> BackendContract::MakeEmbeddedDriver() {
    return std::make_unique<EmbeddedDriver>();
}

// Returns null when the process is not running, so the test fails at its driver check instead of
// running a case against a dead server.
std::unique_ptr<Driver> BackendContract::MakeServerDriver() {
    auto driver = std::make_unique<ServerDriver>();
    if (!driver->Running()) return nullptr;
    return driver;
}

std::unique_ptr<Driver> BackendContract::MakePostgresDriver() {
    auto driver = std::make_unique<PostgresDriver>(false);
    if (!driver->Running()) return nullptr;
    return driver;
}

// Differs from the PostgreSQL driver in the flag alone. The availability check happens after
// construction, so the flush and rebuild of Redis are already done.
std::unique_ptr<Driver> BackendContract::MakePostgresRedisDriver() {
    auto driver = std::make_unique<PostgresDriver>(true);
    if (!driver->Running()) return nullptr;
    return driver;
}
