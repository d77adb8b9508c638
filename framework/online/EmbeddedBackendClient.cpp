#include "online/EmbeddedBackendClient.h"

#include "log/Console.h"
#include "online/EmbeddedBackend.h"

namespace Vantorel::Common {

EmbeddedBackendClient::EmbeddedBackendClient(std::shared_ptr<EmbeddedBackend> backend, Post post)
    : backend_(std::move(backend)), post_(std::move(post)) {}

template <class Result>
void EmbeddedBackendClient::Deliver(BackendOutcome<Result> outcome, BackendSuccess<Result> onSuccess,
                                    BackendFailure onError) {
    if (!post_) {
        Engine::Console::Error(
            "Back-end client: no main-thread queue to deliver answers to; an answer is dropped");
        return;
    }
    post_([outcome = std::move(outcome), onSuccess = std::move(onSuccess), onError = std::move(onError)]() {
        if (outcome.ok()) {
            if (onSuccess) onSuccess(*outcome.result);
        } else if (onError) {
            onError(outcome.error);
        }
    });
}

namespace {

template <class Result>
BackendOutcome<Result> Unavailable(const char* apiName) {
    return BackendOutcome<Result>::Failure(
        BackendError{apiName, BackendErrorCode::ServiceUnavailable, "the client has no back end"});
}

}  // namespace

void EmbeddedBackendClient::LoginWithDeviceId(const LoginWithDeviceIdRequest& request,
                                              BackendSuccess<LoginResult> onSuccess, BackendFailure onError) {
    auto outcome = backend_ ? backend_->LoginWithDeviceId(settings().titleId, request)
                            : Unavailable<LoginResult>("LoginWithDeviceId");
    // The session starts when the answer arrives, as it would over a network.
    std::weak_ptr<Session> session = session_;
    auto startSession = [session, onSuccess = std::move(onSuccess)](const LoginResult& result) {
        if (auto live = session.lock()) live->ticket = result.sessionTicket;
        if (onSuccess) onSuccess(result);
    };
    Deliver<LoginResult>(std::move(outcome), std::move(startSession), std::move(onError));
}

// The other requests send the session ticket the client holds at the moment of the call.
#define VANTOREL_FORWARD(Operation, Request, Result)                                                     \
    void EmbeddedBackendClient::Operation(const Request& request, BackendSuccess<Result> onSuccess,      \
                                          BackendFailure onError) {                                      \
        Deliver<Result>(                                                                                 \
            backend_ ? backend_->Operation(session_->ticket, request) : Unavailable<Result>(#Operation), \
            std::move(onSuccess), std::move(onError));                                                   \
    }

VANTOREL_FORWARD(GetAccountInfo, GetAccountInfoRequest, AccountInfoResult)
VANTOREL_FORWARD(GetPlayerStatistics, GetPlayerStatisticsRequest, PlayerStatisticsResult)
VANTOREL_FORWARD(UpdatePlayerStatistics, UpdatePlayerStatisticsRequest, UpdatePlayerStatisticsResult)
VANTOREL_FORWARD(ExecuteCloudFunction, ExecuteCloudFunctionRequest, ExecuteCloudFunctionResult)
VANTOREL_FORWARD(GetLeaderboard, GetLeaderboardRequest, LeaderboardResult)
VANTOREL_FORWARD(GetLeaderboardAroundPlayer, GetLeaderboardAroundPlayerRequest, LeaderboardResult)
VANTOREL_FORWARD(GetPlayerProfile, GetPlayerProfileRequest, PlayerProfileResult)
VANTOREL_FORWARD(UpdateDisplayName, UpdateDisplayNameRequest, UpdateDisplayNameResult)

#undef VANTOREL_FORWARD

}  // namespace Vantorel::Common
