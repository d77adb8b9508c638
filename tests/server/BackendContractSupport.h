#pragma once
// What the back-end contract tests drive: a back end reached through a transport (the embedded
// back end inside the process, or a server over HTTP), with a clock the test sets and a restart
// that keeps the data. The cases see only the client interface, so every transport answers the
// same table of cases.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Scene.h"
#include "online/BackendClient.h"
#include "support/TempFolder.h"

namespace BackendContract {

using namespace Vantorel::Common;

inline constexpr const char* kTitle = "VRACER";

class Driver {
public:
    virtual ~Driver() = default;

    // A client of the back end for the title (not logged in).
    virtual std::shared_ptr<BackendClient> NewClient(const std::string& title) = 0;
    // The back end's clock from now on.
    virtual void SetNow(std::chrono::system_clock::time_point now) = 0;
    // The back end stops and starts again on the same data.
    virtual void Restart() = 0;

    Engine::Scene scene;
    TestSupport::TempFolder folder{"racer-contract"};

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

    struct Player {
        std::shared_ptr<BackendClient> client;
        std::string id;
    };
    BackendOutcome<LoginResult> TryLogIn(Player& player, const std::string& device, bool create = true) {
        return Await<LoginResult>([&](auto ok, auto fail) {
            player.client->LoginWithDeviceId({device, create}, ok, fail);
        });
    }
    Player LogIn(const std::string& device, const std::string& title = kTitle) {
        Player player{NewClient(title), {}};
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
};

// The back end inside the process, on a SQLite file in the test's folder.
std::unique_ptr<Driver> MakeEmbeddedDriver();
// A racer-server started for the test on a free loopback port, reached by the HTTP client.
std::unique_ptr<Driver> MakeServerDriver();
// The service on a fresh database of the test's own PostgreSQL, with the boards in PostgreSQL,
// or as sorted sets in the test's own Redis.
std::unique_ptr<Driver> MakePostgresDriver();
std::unique_ptr<Driver> MakePostgresRedisDriver();

}  // namespace BackendContract
