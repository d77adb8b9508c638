#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Backend {

// The values exchanged with the online back end: requests, results and errors. They are plain
// values (no references into the back end), so the same exchange can travel over a network.

enum class BackendErrorCode {
    Unknown,
    ServiceUnavailable,  // the back end cannot be reached or its storage failed
    TitleNotSet,         // the client's settings name no title
    UnknownTitle,        // the back end does not serve the title
    NotAuthenticated,    // no valid session: log in first
    AccountNotFound,
    InvalidParams,
    InvalidDisplayName,  // not 3 to 25 printable characters
    NameNotAvailable,    // another player holds the name (in any letter case)
    CloudFunctionNotFound,
    CloudFunctionArgumentsInvalid,
    NotAllowed,       // the operation, or acting on another player's data, is not offered
    TooManyRequests,  // the back end's rate limit: try again later
};

const char* ToText(BackendErrorCode code);

struct BackendError {
    std::string apiName;  // the operation that failed, e.g. "UpdateDisplayName"
    BackendErrorCode code = BackendErrorCode::Unknown;
    std::string errorMessage;

    // The full report: operation, error kind and message.
    std::string GenerateErrorReport() const;
};

struct LoginWithDeviceIdRequest {
    std::string deviceId;
    bool createAccount = false;  // create an account for a device the back end does not know
};
// A log-in with the title it is for (the other requests take the title from their session).
struct LoginEnvelope {
    std::string titleId;
    LoginWithDeviceIdRequest request;
};
struct LoginResult {
    std::string playerId;
    std::string sessionTicket;
    bool newlyCreated = false;
};

struct GetAccountInfoRequest {};
struct AccountInfoResult {
    std::string playerId;
    std::optional<std::string> displayName;
};

struct StatisticValue {
    std::string statisticName;
    int value = 0;
};
struct GetPlayerStatisticsRequest {};
struct PlayerStatisticsResult {
    std::vector<StatisticValue> statistics;  // only statistics the player has in their current period
};
struct UpdatePlayerStatisticsRequest {
    std::vector<StatisticValue> statistics;
};
struct UpdatePlayerStatisticsResult {};

struct ExecuteCloudFunctionRequest {
    std::string functionName;
    nlohmann::json functionParameter;
    bool generateEvent = false;  // ask the back end to record an event for the call
};
struct ExecuteCloudFunctionResult {
    std::string functionName;
    nlohmann::json functionResult;  // null when the function answered nothing

    nlohmann::json ToJson() const;
};

struct GetLeaderboardRequest {
    std::string statisticName;
    int startPosition = 0;
    int maxResultsCount = 10;  // 1 to 100
};
struct GetLeaderboardAroundPlayerRequest {
    std::string statisticName;
    int maxResultsCount = 10;  // 1 to 100
    std::string playerId;      // empty: the player of the session
};
struct LeaderboardEntry {
    int position = 0;  // 0 for the first place
    std::string playerId;
    std::string displayName;  // empty when the player has none
    int statValue = 0;
};
struct LeaderboardResult {
    std::vector<LeaderboardEntry> leaderboard;
};

struct GetPlayerProfileRequest {
    std::string playerId;          // empty: the player of the session
    bool showDisplayName = false;  // the only profile part on offer
};
struct PlayerProfile {
    std::string playerId;
    std::optional<std::string> displayName;  // only when asked for and set
};
struct PlayerProfileResult {
    PlayerProfile playerProfile;
};

struct UpdateDisplayNameRequest {
    std::string displayName;
};
struct UpdateDisplayNameResult {
    std::string displayName;
};

// The operations a client asks of the back end once it has logged in, one line each as
// X(Operation, Request, Result): the name on the wire and of the service's member, what it takes
// and what it answers. The clients, their interface and the server's routes are all expanded
// from this one list, so an operation is added here and nowhere else. The log-in stands apart:
// it starts the session the others act in.
#define RACER_BACKEND_OPERATIONS(X)                                                        \
    X(GetAccountInfo, GetAccountInfoRequest, AccountInfoResult)                            \
    X(GetPlayerStatistics, GetPlayerStatisticsRequest, PlayerStatisticsResult)             \
    X(UpdatePlayerStatistics, UpdatePlayerStatisticsRequest, UpdatePlayerStatisticsResult) \
    X(ExecuteCloudFunction, ExecuteCloudFunctionRequest, ExecuteCloudFunctionResult)       \
    X(GetLeaderboard, GetLeaderboardRequest, LeaderboardResult)                            \
    X(GetLeaderboardAroundPlayer, GetLeaderboardAroundPlayerRequest, LeaderboardResult)    \
    X(GetPlayerProfile, GetPlayerProfileRequest, PlayerProfileResult)                      \
    X(UpdateDisplayName, UpdateDisplayNameRequest, UpdateDisplayNameResult)

// The text form of an entry, for log lines.
std::string ToText(const LeaderboardEntry& entry);

// The outcome of one request: a result or an error.
template <class Result>
struct BackendOutcome {
    std::optional<Result> result;
    BackendError error;

    static BackendOutcome Success(Result value) { return {std::move(value), {}}; }
    static BackendOutcome Failure(BackendError error) { return {std::nullopt, std::move(error)}; }
    bool ok() const { return result.has_value(); }
};

}  // namespace Backend
