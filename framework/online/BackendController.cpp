/*
 * Runs the game's session with the online back end: log-in, then reading statistics and account,
 * then sending best scores. Start logs in only for the registered instance, and the log-in's
 * answer sets off the two reads that fill the score fields and the player identifier. Setting a
 * score stores it and then sends both scores through the cloud function. Requests return at once
 * and answers arrive in later frames, so handlers that touch the controller are wrapped in a check
 * that it still exists.
 */
#include "online/BackendController.h"

#include "core/Scene.h"
#include "log/Console.h"
#include "online/BackendClient.h"
#include "services/Services.h"

namespace Framework {

thread_local Engine::Ref<BackendController> BackendController::backendController;

namespace {

// Runs an answer only while the controller that asked still exists.
template <class Result, class Handler>
BackendSuccess<Result> IfAlive(BackendController& controller, Handler handler) {
    // The closure keeps a Ref, not a pointer, and resolves it when the answer arrives; if the
    // controller has gone, the answer is dropped silently. The handler receives the live
    // controller as an argument, so it needs no capture of its own.
    return [self = Engine::Ref<BackendController>(controller), handler](const Result& result) {
        if (BackendController* live = self.Get()) handler(*live, result);
    };
}

template <class Handler>
BackendFailure IfAliveOnError(BackendController& controller, Handler handler) {
    // Same guard for failures: one that arrives after the controller has gone is not even logged.
    return [self = Engine::Ref<BackendController>(controller), handler](const BackendError& error) {
        if (BackendController* live = self.Get()) handler(*live, error);
    };
}

}  // namespace

void BackendController::OnEnable() {
    // One instance for the life of the program; a later one removes itself. (The engine keeps
    // one scene for the program's life, so the instance always survives.)
    if (!backendController) {
        backendController = *this;
    } else if (backendController.Get() != this) {
        // Destroys the whole object, including its other components, not just this one.
        scene().Destroy(object());
    }
}

void BackendController::Start() {
    // Should a duplicate still reach its Start, it must not log in a second time.
    if (backendController.Get() != this) return;
    LogIn();
}

// Returns a borrowed pointer, or null after reporting the missing client, so callers must check it
// before sending.
BackendClient* BackendController::Client() {
    if (!client) Engine::Console::Error("BackendController: no back-end client; the request is not sent");
    return client.get();
}

void BackendController::WriteToPanel(std::string_view text) {
    Engine::Console::Write(Engine::LogLevel::Info, text, Engine::LogTarget::Panel);
}

// Being static, it reaches the device services through the registered instance's scene, and gives
// an empty string when there is none.
std::string BackendController::ReturnMobileID() {
    BackendController* instance = backendController.Get();
    if (!instance) {
        Engine::Console::Error("BackendController: no instance to read the device identifier through");
        return {};
    }
    return instance->scene().services().DeviceUniqueIdentifier();
}

void BackendController::LogIn() {
    // A client set beforehand is kept. With no opener, or one that returns null, Client() reports
    // it and the log-in ends here.
    if (!client && openClient) client = openClient();
    BackendClient* backend = Client();
    if (!backend) return;
    // Must come before the log-in request is sent. The client may be shared, so a title it already
    // names is left alone.
    if (backend->settings().titleId.empty()) backend->settings().titleId = titleId;
    backend->LoginWithDeviceId(
        {ReturnMobileID(), true},
        IfAlive<LoginResult>(*this, [](BackendController& c, const LoginResult&) { c.OnLoggedIn(); }),
        IfAliveOnError(*this, [](BackendController& c, const BackendError& error) {
            c.WriteToPanel("Something went wrong with your first API call.  :(");
            c.WriteToPanel("Here's some debug information:");
            c.WriteToPanel(error.GenerateErrorReport());
        }));
}

void BackendController::OnLoggedIn() {
    WriteToPanel("Congratulations, you made your first successful API call!");
    BackendClient* backend = Client();
    if (!backend) return;
    // Sent only now because both reads act in the session the log-in opened. Neither waits for the
    // other, and they write different fields, so their answers may come in either order.
    backend->GetPlayerStatistics(
        {},
        IfAlive<PlayerStatisticsResult>(
            *this, [](BackendController& c, const PlayerStatisticsResult& r) { c.OnStatisticsReceived(r); }),
        IfAliveOnError(*this, [](BackendController& c, const BackendError& error) {
            c.WriteToPanel(error.GenerateErrorReport());
        }));
    backend->GetAccountInfo(
        {},
        IfAlive<AccountInfoResult>(
            *this, [](BackendController& c, const AccountInfoResult& r) { c.MyPlayerID = r.playerId; }),
        IfAliveOnError(*this, [](BackendController&, const BackendError& error) {
            Engine::Console::Error(error.GenerateErrorReport());
        }));
}

void BackendController::OnStatisticsReceived(const PlayerStatisticsResult& result) {
    WriteToPanel("Received the following Statistics: ");
    // Only the two known names change a field; other statistics are just listed, and a score
    // missing from the answer keeps its present value.
    for (const StatisticValue& statistic : result.statistics) {
        WriteToPanel("Statistic (" + statistic.statisticName + "): " + std::to_string(statistic.value));
        if (statistic.statisticName == AllTimeStatistic) {
            playerHighScore = statistic.value;
        } else if (statistic.statisticName == WeeklyStatistic) {
            playerWeeklyHighScore = statistic.value;
            Engine::Console::Error("WEEKLY:" + std::to_string(statistic.value));
        }
    }
}

void BackendController::StartCloudUpdatePlayerStats() {
    BackendClient* backend = Client();
    if (!backend) return;
    ExecuteCloudFunctionRequest request;
    request.functionName = UpdateStatsFunction;
    // Both scores go out even when one changed: a new weekly best of 120 beside an all-time 300
    // sends 300 and 120.
    request.functionParameter = {{"highScore", playerHighScore}, {"weeklyHighScore", playerWeeklyHighScore}};
    request.generateEvent = true;
    backend->ExecuteCloudFunction(
        request,
        IfAlive<ExecuteCloudFunctionResult>(
            *this,
            [](BackendController& c, const ExecuteCloudFunctionResult& r) { c.OnCloudUpdateAnswered(r); }),
        IfAliveOnError(*this, [](BackendController&, const BackendError& error) {
            Engine::Console::Info(error.GenerateErrorReport());
        }));
}

void BackendController::OnCloudUpdateAnswered(const ExecuteCloudFunctionResult& result) {
    // Logged before the shape is checked, so an unexpected answer can still be read in full.
    Engine::Console::Info(result.ToJson().dump());
    // An answer of another shape is reported; the score fields never depend on it.
    const nlohmann::json& answer = result.functionResult;
    const auto message = answer.is_object() ? answer.find("messageValue") : answer.end();
    // The order matters: `message` may be dereferenced only once it is known not to be the end.
    // {"messageValue": 5} is reported here, since reading a number as a string below would throw.
    if (!answer.is_object() || message == answer.end() || !message->is_string()) {
        Engine::Console::Error(std::string(UpdateStatsFunction) +
                               " answered without a text \"messageValue\": " + answer.dump());
        return;
    }
    Engine::Console::Info(message->get<std::string>());
}

void BackendController::SetPlayerHighScore(int score) {
    // Stored before sending, because the request is built from the fields. The score is not
    // compared with the old one, so the caller decides what counts as a best; without a client it
    // is still kept.
    playerHighScore = score;
    StartCloudUpdatePlayerStats();
}

void BackendController::SetPlayerWeeklyHighScore(int score) {
    playerWeeklyHighScore = score;
    StartCloudUpdatePlayerStats();
}

void BackendController::SetStats() {
    Engine::Console::Info("update stats");
    BackendClient* backend = Client();
    if (!backend) return;
    // Sets the two statistics directly instead of through the cloud function. These callbacks
    // capture nothing of the controller, so they need no guard and still log after it has gone.
    backend->UpdatePlayerStatistics(
        {{{AllTimeStatistic, playerHighScore}, {WeeklyStatistic, playerWeeklyHighScore}}},
        [](const UpdatePlayerStatisticsResult&) { Engine::Console::Info("User statistics updated"); },
        [](const BackendError& error) {
            Engine::Console::Info("Stats Update Error: " + error.GenerateErrorReport());
        });
}

}  // namespace Framework
