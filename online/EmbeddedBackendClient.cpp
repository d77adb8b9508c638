/*
 * Answers back-end requests inside the process: Send runs the call on a worker and posts the
 * outcome through the MainThreadQueue to one of two callbacks. Login stores the ticket in the
 * shared session, and the other operations copy it from there when they are called. They therefore
 * carry a login's ticket only once its answer has been delivered.
 */
#include "online/EmbeddedBackendClient.h"

#include "online/BackendService.h"
#include "platform/core/MainThreadQueue.h"

namespace Vantorel::Common {

EmbeddedBackendClient::EmbeddedBackendClient(std::shared_ptr<BackendService> service,
                                             Engine::MainThreadQueue& answers)
    : service_(std::move(service)), answers_(answers) {}

template <class Result, class Call>
void EmbeddedBackendClient::Send(Call call, BackendSuccess<Result> onSuccess, BackendFailure onError) {
    auto promised = answers_.Promise();
    // The job holds its own copies and not `this`, and its shared pointer keeps the service alive
    // until the call is done. It is mutable so that the callbacks can be moved on into the posted
    // answer.
    worker_.Submit([service = service_, call = std::move(call), promised, onSuccess = std::move(onSuccess),
                    onError = std::move(onError)]() mutable {
        // A null service becomes a ServiceUnavailable failure that takes the same path as other
        // answers, so onError is not called from inside Send.
        BackendOutcome<Result> outcome =
            service
                ? call(*service)
                : BackendOutcome<Result>::Failure({"", BackendErrorCode::ServiceUnavailable, "no back end"});
        promised->Post(
            [outcome = std::move(outcome), onSuccess = std::move(onSuccess), onError = std::move(onError)]() {
                if (outcome.ok()) {
                    if (onSuccess) onSuccess(*outcome.result);
                } else if (onError) {
                    onError(outcome.error);
                }
            });
    });
}

void EmbeddedBackendClient::LoginWithDeviceId(const LoginWithDeviceIdRequest& request,
                                              BackendSuccess<LoginResult> onSuccess, BackendFailure onError) {
    // The session starts when the answer arrives, as it would over a network.
    std::weak_ptr<Session> session = session_;
    // The weak pointer does not keep the session alive: if it has gone, the ticket is dropped but
    // onSuccess still runs. The ticket is stored first, so requests made inside onSuccess already
    // carry it.
    auto startSession = [session, onSuccess = std::move(onSuccess)](const LoginResult& result) {
        if (auto live = session.lock()) live->ticket = result.sessionTicket;
        if (onSuccess) onSuccess(result);
    };
    Send<LoginResult>([title = settings().titleId, request](
                          BackendService& service) { return service.LoginWithDeviceId(title, request); },
                      std::move(startSession), std::move(onError));
}

// The other requests send the session ticket the client holds at the moment of the call.
#define VANTOREL_FORWARD(Operation, Request, Result)                                                    \
    void EmbeddedBackendClient::Operation(const Request& request, BackendSuccess<Result> onSuccess,     \
                                          BackendFailure onError) {                                     \
        Send<Result>([ticket = session_->ticket,                                                        \
                      request](BackendService& service) { return service.Operation(ticket, request); }, \
                     std::move(onSuccess), std::move(onError));                                         \
    }

// A request made right after LoginWithDeviceId, before its answer is delivered, still sends the
// earlier ticket.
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
