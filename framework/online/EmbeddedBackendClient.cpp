#include "online/EmbeddedBackendClient.h"

#include "core/MainThreadQueue.h"
#include "online/BackendDelivery.h"
#include "service/BackendService.h"

namespace Framework {

EmbeddedBackendClient::EmbeddedBackendClient(std::shared_ptr<BackendService> service,
                                             Engine::MainThreadQueue& answers)
    : service_(std::move(service)), answers_(answers) {}

template <class Result, class Call>
void EmbeddedBackendClient::Send(Call call, BackendSuccess<Result> onSuccess, BackendFailure onError) {
    auto promised = answers_.Promise();
    worker_.Submit([service = service_, session = session_, ticket = session_->Ticket(),
                    call = std::move(call), promised, onSuccess = std::move(onSuccess),
                    onError = std::move(onError)]() mutable {
        BackendOutcome<Result> outcome =
            service
                ? session->Run<Result>(
                      ticket, [&](const std::string& current) { return call(*service, current); },
                      [&](const LoginEnvelope& how) {
                          return service->LoginWithDeviceId(how.titleId, how.request);
                      })
                : BackendOutcome<Result>::Failure({"", BackendErrorCode::ServiceUnavailable, "no back end"});
        DeliverOutcome<Result>(*promised, std::move(outcome), std::move(onSuccess), std::move(onError));
    });
}

void EmbeddedBackendClient::LoginWithDeviceId(const LoginWithDeviceIdRequest& request,
                                              BackendSuccess<LoginResult> onSuccess, BackendFailure onError) {
    // The session starts when the answer arrives, as it would over a network.
    LoginEnvelope envelope{settings().titleId, request};
    Send<LoginResult>(
        [envelope](BackendService& service, const std::string&) {
            return service.LoginWithDeviceId(envelope.titleId, envelope.request);
        },
        StartingSession(session_, envelope, std::move(onSuccess)), std::move(onError));
}

// The other requests send the session ticket the client holds at the moment of the call.
#define FORWARD_TO_SERVICE(Operation, Request, Result)                                                    \
    void EmbeddedBackendClient::Operation(const Request& request, BackendSuccess<Result> onSuccess,       \
                                          BackendFailure onError) {                                       \
        Send<Result>([request](BackendService& service,                                                   \
                               const std::string& ticket) { return service.Operation(ticket, request); }, \
                     std::move(onSuccess), std::move(onError));                                           \
    }

FORWARD_TO_SERVICE(GetAccountInfo, GetAccountInfoRequest, AccountInfoResult)
FORWARD_TO_SERVICE(GetPlayerStatistics, GetPlayerStatisticsRequest, PlayerStatisticsResult)
FORWARD_TO_SERVICE(UpdatePlayerStatistics, UpdatePlayerStatisticsRequest, UpdatePlayerStatisticsResult)
FORWARD_TO_SERVICE(ExecuteCloudFunction, ExecuteCloudFunctionRequest, ExecuteCloudFunctionResult)
FORWARD_TO_SERVICE(GetLeaderboard, GetLeaderboardRequest, LeaderboardResult)
FORWARD_TO_SERVICE(GetLeaderboardAroundPlayer, GetLeaderboardAroundPlayerRequest, LeaderboardResult)
FORWARD_TO_SERVICE(GetPlayerProfile, GetPlayerProfileRequest, PlayerProfileResult)
FORWARD_TO_SERVICE(UpdateDisplayName, UpdateDisplayNameRequest, UpdateDisplayNameResult)

#undef FORWARD_TO_SERVICE

}  // namespace Framework
