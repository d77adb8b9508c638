/*
 * Turns back-end values into text and JSON. The error names and the cloud function object are wire
 * format as well as display text: BackendWire.cpp sends both, and matches the names again when it
 * reads an error back. The error report and the leaderboard entry text are meant for people to
 * read.
 */
#include "wire/BackendTypes.h"

namespace Backend {

const char* ToText(BackendErrorCode code) {
    switch (code) {
        case BackendErrorCode::Unknown:
            return "Unknown";
        case BackendErrorCode::ServiceUnavailable:
            return "ServiceUnavailable";
        case BackendErrorCode::TitleNotSet:
            return "TitleNotSet";
        case BackendErrorCode::UnknownTitle:
            return "UnknownTitle";
        case BackendErrorCode::NotAuthenticated:
            return "NotAuthenticated";
        case BackendErrorCode::AccountNotFound:
            return "AccountNotFound";
        case BackendErrorCode::InvalidParams:
            return "InvalidParams";
        case BackendErrorCode::InvalidDisplayName:
            return "InvalidDisplayName";
        case BackendErrorCode::NameNotAvailable:
            return "NameNotAvailable";
        case BackendErrorCode::CloudFunctionNotFound:
            return "CloudFunctionNotFound";
        case BackendErrorCode::CloudFunctionArgumentsInvalid:
            return "CloudFunctionArgumentsInvalid";
        case BackendErrorCode::NotAllowed:
            return "NotAllowed";
        case BackendErrorCode::TooManyRequests:
            return "TooManyRequests";
    }
    // Reached only by a value outside the enumerators. The switch has no default label, so a
    // compiler can warn when a new enumerator lacks a case.
    return "Unknown";
}

std::string BackendError::GenerateErrorReport() const {
    return apiName + ": " + ToText(code) + " - " + errorMessage;
}

nlohmann::json ExecuteCloudFunctionResult::ToJson() const {
    // A null functionResult is still written, as null, rather than left out.
    return nlohmann::json{{"functionName", functionName}, {"functionResult", functionResult}};
}

std::string ToText(const LeaderboardEntry& entry) {
    return "{position: " + std::to_string(entry.position) + ", playerId: " + entry.playerId +
           ", displayName: \"" + entry.displayName + "\", statValue: " + std::to_string(entry.statValue) +
           "}";
}

}  // namespace Backend
