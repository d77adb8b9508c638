#pragma once
#include <functional>
#include <memory>
#include <string>

#include "online/BackendClient.h"

namespace Vantorel::Common {

class EmbeddedBackend;

// The client of the back end that runs in the same process. Each request is answered by the
// back end at once, and its callback is handed to the main thread through `post` (the scene's
// Post), so it runs in a later frame, just as an answer from a network would. The session
// ticket of a log-in takes effect when the log-in's answer is delivered.
class EmbeddedBackendClient final : public BackendClient {
public:
    using Post = std::function<void(std::function<void()>)>;

    EmbeddedBackendClient(std::shared_ptr<EmbeddedBackend> backend, Post post);

    bool IsLoggedIn() const { return !session_->ticket.empty(); }

    void LoginWithDeviceId(const LoginWithDeviceIdRequest& request, BackendSuccess<LoginResult> onSuccess,
                           BackendFailure onError) override;
    void GetAccountInfo(const GetAccountInfoRequest& request, BackendSuccess<AccountInfoResult> onSuccess,
                        BackendFailure onError) override;
    void GetPlayerStatistics(const GetPlayerStatisticsRequest& request,
                             BackendSuccess<PlayerStatisticsResult> onSuccess,
                             BackendFailure onError) override;
    void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                BackendSuccess<UpdatePlayerStatisticsResult> onSuccess,
                                BackendFailure onError) override;
    void ExecuteCloudFunction(const ExecuteCloudFunctionRequest& request,
                              BackendSuccess<ExecuteCloudFunctionResult> onSuccess,
                              BackendFailure onError) override;
    void GetLeaderboard(const GetLeaderboardRequest& request, BackendSuccess<LeaderboardResult> onSuccess,
                        BackendFailure onError) override;
    void GetLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& request,
                                    BackendSuccess<LeaderboardResult> onSuccess,
                                    BackendFailure onError) override;
    void GetPlayerProfile(const GetPlayerProfileRequest& request,
                          BackendSuccess<PlayerProfileResult> onSuccess, BackendFailure onError) override;
    void UpdateDisplayName(const UpdateDisplayNameRequest& request,
                           BackendSuccess<UpdateDisplayNameResult> onSuccess,
                           BackendFailure onError) override;

private:
    struct Session {
        std::string ticket;
    };

    template <class Result>
    void Deliver(BackendOutcome<Result> outcome, BackendSuccess<Result> onSuccess, BackendFailure onError);

    std::shared_ptr<EmbeddedBackend> backend_;
    Post post_;
    // Shared with log-in answers in flight, which may arrive after the client is gone.
    std::shared_ptr<Session> session_ = std::make_shared<Session>();
};

}  // namespace Vantorel::Common
