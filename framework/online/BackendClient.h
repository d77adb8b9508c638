#pragma once
#include <functional>
#include <string>

#include "wire/BackendTypes.h"

namespace Framework {

template <class Result>
using BackendSuccess = std::function<void(const Result&)>;
using BackendFailure = std::function<void(const BackendError&)>;

// Settings of a client: which title of the back end it talks to.
struct BackendClientSettings {
    std::string titleId;
};

// The game's client of the online back end. Every operation is asynchronous: it sends its
// request and returns; exactly one of the two callbacks runs later, on the main thread, in a
// later frame (either may be empty). Requests carry only values, and the session is the
// client's own (set by a successful log-in), so an implementation may talk to a back end in the
// same process or over a network alike.
class BackendClient {
public:
    virtual ~BackendClient() = default;

    BackendClientSettings& settings() { return settings_; }
    const BackendClientSettings& settings() const { return settings_; }

    // Logs in with a device's identifier; with `createAccount` an unknown device gets a new
    // account. Later requests act for that account.
    virtual void LoginWithDeviceId(const LoginWithDeviceIdRequest& request,
                                   BackendSuccess<LoginResult> onSuccess, BackendFailure onError) = 0;
    virtual void GetAccountInfo(const GetAccountInfoRequest& request,
                                BackendSuccess<AccountInfoResult> onSuccess, BackendFailure onError) = 0;
    virtual void GetPlayerStatistics(const GetPlayerStatisticsRequest& request,
                                     BackendSuccess<PlayerStatisticsResult> onSuccess,
                                     BackendFailure onError) = 0;
    // Sets the listed statistics to the given values.
    virtual void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                        BackendSuccess<UpdatePlayerStatisticsResult> onSuccess,
                                        BackendFailure onError) = 0;
    virtual void ExecuteCloudFunction(const ExecuteCloudFunctionRequest& request,
                                      BackendSuccess<ExecuteCloudFunctionResult> onSuccess,
                                      BackendFailure onError) = 0;
    virtual void GetLeaderboard(const GetLeaderboardRequest& request,
                                BackendSuccess<LeaderboardResult> onSuccess, BackendFailure onError) = 0;
    virtual void GetLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& request,
                                            BackendSuccess<LeaderboardResult> onSuccess,
                                            BackendFailure onError) = 0;
    virtual void GetPlayerProfile(const GetPlayerProfileRequest& request,
                                  BackendSuccess<PlayerProfileResult> onSuccess, BackendFailure onError) = 0;
    virtual void UpdateDisplayName(const UpdateDisplayNameRequest& request,
                                   BackendSuccess<UpdateDisplayNameResult> onSuccess,
                                   BackendFailure onError) = 0;

private:
    BackendClientSettings settings_;
};

}  // namespace Framework
