#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "wire/BackendTypes.h"

namespace Backend::Wire {

// The back end's values as JSON, as the server and the game's HTTP client exchange them: one
// `POST /v1/<operation>` per request with the request object as the body and the session ticket
// in "Authorization: Bearer <ticket>"; the answer is the result object (status 200) or an error
// object {"error": kind, "message": text} with the status of ToHttpStatus.
//
// Decoding is strict: a member of the wrong type, a text longer than it may be, or a missing
// member that has no default throws WireError naming the member.

struct WireError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The longest text member accepted (device identifiers, names, statistic names, tickets).
inline constexpr std::size_t MaxTextLength = 256;

template <class T>
T Decode(const nlohmann::json& json);
nlohmann::json Encode(const LoginEnvelope& value);
nlohmann::json Encode(const GetAccountInfoRequest& value);
nlohmann::json Encode(const GetPlayerStatisticsRequest& value);
nlohmann::json Encode(const UpdatePlayerStatisticsRequest& value);
nlohmann::json Encode(const ExecuteCloudFunctionRequest& value);
nlohmann::json Encode(const GetLeaderboardRequest& value);
nlohmann::json Encode(const GetLeaderboardAroundPlayerRequest& value);
nlohmann::json Encode(const GetPlayerProfileRequest& value);
nlohmann::json Encode(const UpdateDisplayNameRequest& value);
nlohmann::json Encode(const LoginResult& value);
nlohmann::json Encode(const AccountInfoResult& value);
nlohmann::json Encode(const PlayerStatisticsResult& value);
nlohmann::json Encode(const UpdatePlayerStatisticsResult& value);
nlohmann::json Encode(const ExecuteCloudFunctionResult& value);
nlohmann::json Encode(const LeaderboardResult& value);
nlohmann::json Encode(const PlayerProfileResult& value);
nlohmann::json Encode(const UpdateDisplayNameResult& value);

nlohmann::json EncodeError(const BackendError& error);
// The error an answer of `status` with `body` stands for (its kind from the body when it names
// one, else from the status).
BackendError DecodeError(std::string_view apiName, int status, std::string_view body);
int ToHttpStatus(BackendErrorCode code);
BackendErrorCode ErrorCodeFromText(std::string_view text);

}  // namespace Backend::Wire
