#pragma once
#include "wire/BackendTypes.h"

namespace Framework {

// The game's client speaks the back end's wire types by their names: the
// requests, answers and errors of backend/wire/BackendTypes.h.
using Backend::AccountInfoResult;
using Backend::BackendError;
using Backend::BackendErrorCode;
using Backend::BackendOutcome;
using Backend::ExecuteCloudFunctionRequest;
using Backend::ExecuteCloudFunctionResult;
using Backend::GetAccountInfoRequest;
using Backend::GetLeaderboardAroundPlayerRequest;
using Backend::GetLeaderboardRequest;
using Backend::GetPlayerProfileRequest;
using Backend::GetPlayerStatisticsRequest;
using Backend::LeaderboardEntry;
using Backend::LeaderboardResult;
using Backend::LoginEnvelope;
using Backend::LoginResult;
using Backend::LoginWithDeviceIdRequest;
using Backend::PlayerProfile;
using Backend::PlayerProfileResult;
using Backend::PlayerStatisticsResult;
using Backend::StatisticValue;
using Backend::ToText;
using Backend::UpdateDisplayNameRequest;
using Backend::UpdateDisplayNameResult;
using Backend::UpdatePlayerStatisticsRequest;
using Backend::UpdatePlayerStatisticsResult;

}  // namespace Framework
