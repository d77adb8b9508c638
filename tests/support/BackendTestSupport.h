#pragma once
// Shared helpers of the back-end tests: a scene whose frames deliver the answers, a back end on
// a fresh database file with a clock the test sets, and players that log in through clients.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Scene.h"
#include "log/Console.h"
#include "online/EmbeddedBackendClient.h"
#include "service/SqliteBackend.h"
#include "services/Services.h"
#include "support/GameTestSupport.h"
#include "support/TempFolder.h"

namespace BackendTest {

using namespace Backend;
using namespace Framework;
using std::chrono::sys_days;

inline std::chrono::system_clock::time_point At(std::chrono::year_month_day day, int hour = 12,
                                                int minute = 0, int second = 0) {
    return sys_days{day} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
           std::chrono::seconds{second};
}

inline constexpr const char* kTitle = "RACER1";

// A client in front of another that records the cloud-function arguments and can replace some
// answers: a failing log-in, a cloud-function result of another shape, an around-player result.
class RecordingClient final : public BackendClient {
public:
    using Post = std::function<void(std::function<void()>)>;
    RecordingClient(std::shared_ptr<BackendClient> inner, Post post)
        : inner_(std::move(inner)), post_(std::move(post)) {}

    std::vector<std::string> requests;              // the operations asked for, in order
    std::vector<nlohmann::json> pushes;             // every cloud-function argument, in order
    std::optional<BackendError> loginError;         // answer every log-in with this error
    std::optional<nlohmann::json> cloudResult;      // the function result answered instead
    std::optional<LeaderboardResult> aroundResult;  // the around-player answer instead

    void LoginWithDeviceId(const LoginWithDeviceIdRequest& r, BackendSuccess<LoginResult> ok,
                           BackendFailure fail) override {
        requests.push_back("LoginWithDeviceId");
        inner_->settings() = settings();
        if (loginError)
            return Later([fail, e = *loginError] {
                if (fail) fail(e);
            });
        inner_->LoginWithDeviceId(r, std::move(ok), std::move(fail));
    }
    void GetAccountInfo(const GetAccountInfoRequest& r, BackendSuccess<AccountInfoResult> ok,
                        BackendFailure fail) override {
        requests.push_back("GetAccountInfo");
        inner_->GetAccountInfo(r, std::move(ok), std::move(fail));
    }
    void GetPlayerStatistics(const GetPlayerStatisticsRequest& r, BackendSuccess<PlayerStatisticsResult> ok,
                             BackendFailure fail) override {
        requests.push_back("GetPlayerStatistics");
        inner_->GetPlayerStatistics(r, std::move(ok), std::move(fail));
    }
    void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& r,
                                BackendSuccess<UpdatePlayerStatisticsResult> ok,
                                BackendFailure fail) override {
        requests.push_back("UpdatePlayerStatistics");
        inner_->UpdatePlayerStatistics(r, std::move(ok), std::move(fail));
    }
    void ExecuteCloudFunction(const ExecuteCloudFunctionRequest& r,
                              BackendSuccess<ExecuteCloudFunctionResult> ok, BackendFailure fail) override {
        requests.push_back("ExecuteCloudFunction");
        pushes.push_back(r.functionParameter);
        if (cloudResult) {
            return inner_->ExecuteCloudFunction(
                r,
                [ok, shape = *cloudResult](const ExecuteCloudFunctionResult& real) {
                    ExecuteCloudFunctionResult replaced = real;
                    replaced.functionResult = shape;
                    if (ok) ok(replaced);
                },
                std::move(fail));
        }
        inner_->ExecuteCloudFunction(r, std::move(ok), std::move(fail));
    }
    void GetLeaderboard(const GetLeaderboardRequest& r, BackendSuccess<LeaderboardResult> ok,
                        BackendFailure fail) override {
        requests.push_back("GetLeaderboard");
        inner_->GetLeaderboard(r, std::move(ok), std::move(fail));
    }
    void GetLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& r,
                                    BackendSuccess<LeaderboardResult> ok, BackendFailure fail) override {
        requests.push_back("GetLeaderboardAroundPlayer");
        if (aroundResult)
            return Later([ok, result = *aroundResult] {
                if (ok) ok(result);
            });
        inner_->GetLeaderboardAroundPlayer(r, std::move(ok), std::move(fail));
    }
    void GetPlayerProfile(const GetPlayerProfileRequest& r, BackendSuccess<PlayerProfileResult> ok,
                          BackendFailure fail) override {
        requests.push_back("GetPlayerProfile");
        inner_->GetPlayerProfile(r, std::move(ok), std::move(fail));
    }
    void UpdateDisplayName(const UpdateDisplayNameRequest& r, BackendSuccess<UpdateDisplayNameResult> ok,
                           BackendFailure fail) override {
        requests.push_back("UpdateDisplayName");
        inner_->UpdateDisplayName(r, std::move(ok), std::move(fail));
    }

private:
    void Later(std::function<void()> work) { post_(std::move(work)); }
    std::shared_ptr<BackendClient> inner_;
    Post post_;
};

// Requests to a back end through its clients, as the game makes them, each answered in the next
// frame of the scene: what the back-end fixture and the contract drivers share.
class BackendRequests {
public:
    explicit BackendRequests(std::string title) : title_(std::move(title)) {}
    virtual ~BackendRequests() = default;

    // A client of the back end for the title (not logged in).
    virtual std::shared_ptr<BackendClient> MakeClient(const std::string& title) = 0;

    Engine::Scene scene;

    // Sends a request, checks that its answer does not come within the call, runs one frame
    // (which waits for the answers promised to it) and returns the answer.
    template <class Result, class Send>
    BackendOutcome<Result> Await(Send send) {
        BackendOutcome<Result> outcome = BackendOutcome<Result>::Failure({"(no answer)", {}, {}});
        int answers = 0;
        send(
            [&](const Result& result) {
                outcome = BackendOutcome<Result>::Success(result);
                ++answers;
            },
            [&](const BackendError& error) {
                outcome = BackendOutcome<Result>::Failure(error);
                ++answers;
            });
        EXPECT_EQ(answers, 0) << "answered within the call";
        scene.Tick(0.02f);
        EXPECT_EQ(answers, 1);
        return outcome;
    }

    // A player: a client logged in with its own device.
    struct Player {
        std::shared_ptr<BackendClient> client;
        std::string id;
    };
    BackendOutcome<LoginResult> TryLogIn(Player& player, const std::string& device, bool create = true) {
        return Await<LoginResult>([&](auto ok, auto fail) {
            player.client->LoginWithDeviceId({device, create}, ok, fail);
        });
    }
    Player LogIn(const std::string& device) { return LogIn(device, title_); }
    Player LogIn(const std::string& device, const std::string& title) {
        Player player{MakeClient(title), {}};
        auto login = TryLogIn(player, device);
        EXPECT_TRUE(login.ok()) << login.error.GenerateErrorReport();
        if (login.ok()) player.id = login.result->playerId;
        return player;
    }
    BackendOutcome<ExecuteCloudFunctionResult> Push(Player& player, nlohmann::json argument) {
        return Await<ExecuteCloudFunctionResult>([&](auto ok, auto fail) {
            player.client->ExecuteCloudFunction({"UpdatePlayerStats", std::move(argument), true}, ok, fail);
        });
    }
    BackendOutcome<UpdateDisplayNameResult> Rename(Player& player, const std::string& name) {
        return Await<UpdateDisplayNameResult>(
            [&](auto ok, auto fail) { player.client->UpdateDisplayName({name}, ok, fail); });
    }
    BackendOutcome<LeaderboardResult> Top(Player& player, const std::string& statistic, int start = 0) {
        return Await<LeaderboardResult>([&](auto ok, auto fail) {
            player.client->GetLeaderboard({statistic, start, 10}, ok, fail);
        });
    }
    BackendOutcome<LeaderboardResult> Around(Player& player, const std::string& playerId = "") {
        return Await<LeaderboardResult>([&](auto ok, auto fail) {
            player.client->GetLeaderboardAroundPlayer({"AllTimeLeaderboard", 10, playerId}, ok, fail);
        });
    }
    BackendOutcome<PlayerStatisticsResult> Statistics(Player& player) {
        return Await<PlayerStatisticsResult>(
            [&](auto ok, auto fail) { player.client->GetPlayerStatistics({}, ok, fail); });
    }
    // The player's value of a statistic in its current period, as the back end reports it.
    std::optional<int> Stat(Player& player, const std::string& statistic) {
        auto read = Statistics(player);
        EXPECT_TRUE(read.ok()) << read.error.GenerateErrorReport();
        if (read.ok())
            for (const StatisticValue& value : read.result->statistics)
                if (value.statisticName == statistic) return value.value;
        return std::nullopt;
    }
    BackendOutcome<PlayerProfileResult> Profile(Player& player, const std::string& playerId = "") {
        return Await<PlayerProfileResult>([&](auto ok, auto fail) {
            player.client->GetPlayerProfile({playerId, true}, ok, fail);
        });
    }

private:
    std::string title_;
};

// The embedded back end on a fresh database file of the test's own, with a clock the test sets.
class BackendFixture : public ::testing::Test, public BackendRequests {
public:
    BackendFixture() : BackendRequests(kTitle) {}

    std::chrono::system_clock::time_point now = At(std::chrono::year{2026} / 3 / 11);
    // A folder of its own for each test, so that concurrent runs of the suite never share a file.
    TestSupport::TempFolder folder{"racer-backend"};
    std::filesystem::path databaseFile = folder.path() / "backend.db";
    std::shared_ptr<BackendService> backend = OpenBackend();

    // The back end as the game opens it: a damaged file is moved aside.
    std::shared_ptr<BackendService> OpenBackend() {
        BackendService::Options options;
        options.clock = [this] { return now; };
        return OpenSqliteBackend(databaseFile, std::move(options), SqliteBackendStore::Sync::Full,
                                 OnDamage::MoveAside);
    }

    std::shared_ptr<EmbeddedBackendClient> NewClient(const std::string& title = kTitle) {
        auto client = std::make_shared<EmbeddedBackendClient>(backend, scene.mainThread());
        client->settings().titleId = title;
        return client;
    }
    std::shared_ptr<BackendClient> MakeClient(const std::string& title) override { return NewClient(title); }

    std::optional<int> Stored(const Player& player, const std::string& statistic) const {
        return backend->StoredStatistic(kTitle, player.id, statistic);
    }
};

// The back-end fixture with what the controller's tests share: player data in memory, the
// console captured and kept off stderr, the scene's device, and a recording client in front of
// the embedded back end (its title left empty, for the controller to set).
class RecordedClientFixture : public BackendFixture {
public:
    explicit RecordedClientFixture(const char* device) {
        Engine::Console::SetStderrEnabled(false);
        store.Attach(scene);
        scene.services().OverrideDeviceId(device);
        client = std::make_shared<RecordingClient>(
            NewClient(""), [this](std::function<void()> work) { scene.Post(std::move(work)); });
    }
    ~RecordedClientFixture() override {
        scene.services().playerStore = nullptr;  // the store goes before the base's scene
        Engine::Console::SetStderrEnabled(true);
    }

    GameTest::MemoryPlayerStore store;
    Engine::ConsoleCapture console;
    std::shared_ptr<RecordingClient> client;
};

}  // namespace BackendTest
