/*
 * Converts requests, results and errors to JSON and back. Each Decode first checks that it was
 * given an object, then reads the members through the small typed helpers, which throw WireError
 * on a bad one; members it does not ask for are ignored. Each Encode writes the names its Decode
 * reads, so the two must change together. Errors take their own path: EncodeError and ToHttpStatus
 * on the sending side, DecodeError on the receiving side, which falls back on the status instead
 * of throwing WireError. No state is kept between calls.
 */
#include "wire/BackendWire.h"

#include <limits>

namespace Backend::Wire {

namespace {

using nlohmann::json;

const json& Object(const json& value, const char* what) {
    if (!value.is_object()) throw WireError(std::string(what) + " must be a JSON object");
    return value;
}

// A member, or nothing when it is absent (null counts as absent only where `nullable`).
const json* Member(const json& object, const char* name) {
    // A member holding null is found like any other, so Text, Flag and Integer refuse it;
    // OptionalText makes its own test for null. The pointer leads into `object` and is valid only
    // while that lives unchanged.
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

std::string Text(const json& object, const char* name, std::optional<std::string> fallback = std::nullopt) {
    const json* member = Member(object, name);
    if (!member) {
        // The fallback stands in for an absent member only: one that is present with the wrong
        // type still throws.
        if (fallback) return *fallback;
        throw WireError(std::string("\"") + name + "\" is missing");
    }
    if (!member->is_string()) throw WireError(std::string("\"") + name + "\" must be a text");
    const auto& text = member->get_ref<const std::string&>();
    // The size is in bytes, not characters: 256 bytes pass and 257 throw, and a name in multi-byte
    // UTF-8 reaches the limit with fewer characters. Reading by reference lets the check run
    // before the text is copied.
    if (text.size() > MaxTextLength)
        throw WireError(std::string("\"") + name + "\" is longer than " + std::to_string(MaxTextLength));
    return text;
}

std::optional<std::string> OptionalText(const json& object, const char* name) {
    const json* member = Member(object, name);
    // Absent and null both mean no value, while an empty text counts as a value and comes back as
    // one.
    if (!member || member->is_null()) return std::nullopt;
    return Text(object, name);
}

bool Flag(const json& object, const char* name, bool fallback) {
    const json* member = Member(object, name);
    if (!member) return fallback;
    if (!member->is_boolean()) throw WireError(std::string("\"") + name + "\" must be true or false");
    return member->get<bool>();
}

// A 32-bit integer member; a fraction, a text or a number out of range is refused.
int Integer(const json& object, const char* name, std::optional<int> fallback = std::nullopt) {
    const json* member = Member(object, name);
    if (!member) {
        if (fallback) return *fallback;
        throw WireError(std::string("\"") + name + "\" is missing");
    }
    // The unsigned test must come first, because is_number_integer is true for unsigned values
    // too. Read as signed 64-bit, 18446744073709551615 would turn into -1 and pass the range
    // check. Here 2147483647 is returned, while 2147483648 fails the comparison and falls through
    // to the throw at the end. A number such as 1.0 is stored as floating point, enters neither
    // branch and is refused as well.
    if (member->is_number_unsigned()) {
        const auto value = member->get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return static_cast<int>(value);
    } else if (member->is_number_integer()) {
        const auto value = member->get<std::int64_t>();
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
            return static_cast<int>(value);
    }
    throw WireError(std::string("\"") + name + "\" must be a 32-bit integer");
}

const json& Array(const json& object, const char* name) {
    const json* member = Member(object, name);
    if (!member) throw WireError(std::string("\"") + name + "\" is missing");
    if (!member->is_array()) throw WireError(std::string("\"") + name + "\" must be a list");
    // Exactly 1000 entries still pass. The check comes before the callers copy anything out of the
    // list.
    if (member->size() > 1000) throw WireError(std::string("\"") + name + "\" has more than 1000 entries");
    return *member;
}

json Statistics(const std::vector<StatisticValue>& statistics) {
    // Starting from an explicit array makes an empty vector encode as []; a default json would be
    // null, which Array refuses when decoding.
    json list = json::array();
    for (const StatisticValue& s : statistics)
        list.push_back({{"statisticName", s.statisticName}, {"value", s.value}});
    return list;
}

std::vector<StatisticValue> Statistics(const json& list) {
    std::vector<StatisticValue> statistics;
    // Order and repeated names are kept as they came. One bad entry throws and discards the whole
    // list.
    for (const json& entry : list) {
        Object(entry, "a statistic");
        statistics.push_back({Text(entry, "statisticName"), Integer(entry, "value")});
    }
    return statistics;
}

}  // namespace

// The header only declares the Decode template, so a type can be decoded only if it has a
// specialization here; without one the program fails to link.
template <>
LoginEnvelope Decode(const json& value) {
    Object(value, "the request");
    // Only deviceId is required. Without createAccount the answer is false, so an account is asked
    // for only when the sender says so.
    return {Text(value, "titleId", ""), {Text(value, "deviceId"), Flag(value, "createAccount", false)}};
}
template <>
GetAccountInfoRequest Decode(const json& value) {
    Object(value, "the request");
    return {};
}
template <>
GetPlayerStatisticsRequest Decode(const json& value) {
    Object(value, "the request");
    return {};
}
template <>
UpdatePlayerStatisticsRequest Decode(const json& value) {
    Object(value, "the request");
    return {Statistics(Array(value, "statistics"))};
}
template <>
ExecuteCloudFunctionRequest Decode(const json& value) {
    Object(value, "the request");
    const json* parameter = Member(value, "functionParameter");
    // The parameter may be any JSON value and is copied without a type check. Absent and null give
    // the same result, a null json.
    return {Text(value, "functionName"), parameter ? *parameter : json(),
            Flag(value, "generateEvent", false)};
}
template <>
GetLeaderboardRequest Decode(const json& value) {
    Object(value, "the request");
    // These defaults repeat the ones in the request struct and must be kept equal to them. Only
    // the form is checked here: a maxResultsCount of 500 decodes, although the struct gives the
    // range as 1 to 100.
    return {Text(value, "statisticName"), Integer(value, "startPosition", 0),
            Integer(value, "maxResultsCount", 10)};
}
template <>
GetLeaderboardAroundPlayerRequest Decode(const json& value) {
    Object(value, "the request");
    return {Text(value, "statisticName"), Integer(value, "maxResultsCount", 10), Text(value, "playerId", "")};
}
template <>
GetPlayerProfileRequest Decode(const json& value) {
    Object(value, "the request");
    return {Text(value, "playerId", ""), Flag(value, "showDisplayName", false)};
}
template <>
UpdateDisplayNameRequest Decode(const json& value) {
    Object(value, "the request");
    return {Text(value, "displayName")};
}

template <>
LoginResult Decode(const json& value) {
    Object(value, "the answer");
    return {Text(value, "playerId"), Text(value, "sessionTicket"), Flag(value, "newlyCreated", false)};
}
template <>
AccountInfoResult Decode(const json& value) {
    Object(value, "the answer");
    return {Text(value, "playerId"), OptionalText(value, "displayName")};
}
template <>
PlayerStatisticsResult Decode(const json& value) {
    Object(value, "the answer");
    return {Statistics(Array(value, "statistics"))};
}
template <>
UpdatePlayerStatisticsResult Decode(const json& value) {
    Object(value, "the answer");
    return {};
}
template <>
ExecuteCloudFunctionResult Decode(const json& value) {
    Object(value, "the answer");
    const json* result = Member(value, "functionResult");
    return {Text(value, "functionName"), result ? *result : json()};
}
template <>
LeaderboardResult Decode(const json& value) {
    Object(value, "the answer");
    LeaderboardResult result;
    for (const json& entry : Array(value, "leaderboard")) {
        Object(entry, "a leaderboard entry");
        // An absent displayName becomes empty, which is how an entry says the player has none. A
        // null one throws, unlike in the account and profile answers, which go through
        // OptionalText.
        result.leaderboard.push_back({Integer(entry, "position"), Text(entry, "playerId"),
                                      Text(entry, "displayName", ""), Integer(entry, "statValue")});
    }
    return result;
}
template <>
PlayerProfileResult Decode(const json& value) {
    Object(value, "the answer");
    const json* profile = Member(value, "playerProfile");
    if (!profile) throw WireError("\"playerProfile\" is missing");
    // The nested value gets its own object check, so null or a list is reported under the member's
    // name and not as a missing playerId.
    Object(*profile, "\"playerProfile\"");
    return {{Text(*profile, "playerId"), OptionalText(*profile, "displayName")}};
}
template <>
UpdateDisplayNameResult Decode(const json& value) {
    Object(value, "the answer");
    return {Text(value, "displayName")};
}

// The JSON library turns a brace list into an object when each element is a pair that starts with
// a text. This holds for a single pair too, which the shorter encoders below rely on for their
// double braces.
json Encode(const LoginEnvelope& value) {
    return {{"titleId", value.titleId},
            {"deviceId", value.request.deviceId},
            {"createAccount", value.request.createAccount}};
}
json Encode(const GetAccountInfoRequest&) {
    // An explicit empty object is needed because Decode refuses null, which a default json would
    // be.
    return json::object();
}
json Encode(const GetPlayerStatisticsRequest&) {
    return json::object();
}
json Encode(const UpdatePlayerStatisticsRequest& value) {
    return {{"statistics", Statistics(value.statistics)}};
}
json Encode(const ExecuteCloudFunctionRequest& value) {
    return {{"functionName", value.functionName},
            {"functionParameter", value.functionParameter},
            {"generateEvent", value.generateEvent}};
}
json Encode(const GetLeaderboardRequest& value) {
    return {{"statisticName", value.statisticName},
            {"startPosition", value.startPosition},
            {"maxResultsCount", value.maxResultsCount}};
}
json Encode(const GetLeaderboardAroundPlayerRequest& value) {
    return {{"statisticName", value.statisticName},
            {"maxResultsCount", value.maxResultsCount},
            {"playerId", value.playerId}};
}
json Encode(const GetPlayerProfileRequest& value) {
    return {{"playerId", value.playerId}, {"showDisplayName", value.showDisplayName}};
}
json Encode(const UpdateDisplayNameRequest& value) {
    return {{"displayName", value.displayName}};
}

json Encode(const LoginResult& value) {
    return {{"playerId", value.playerId},
            {"sessionTicket", value.sessionTicket},
            {"newlyCreated", value.newlyCreated}};
}
json Encode(const AccountInfoResult& value) {
    json result{{"playerId", value.playerId}};
    // A name that is not set is left out rather than sent as null or empty, so the receiver can
    // tell it from an empty one.
    if (value.displayName) result["displayName"] = *value.displayName;
    return result;
}
json Encode(const PlayerStatisticsResult& value) {
    return {{"statistics", Statistics(value.statistics)}};
}
json Encode(const UpdatePlayerStatisticsResult&) {
    return json::object();
}
json Encode(const ExecuteCloudFunctionResult& value) {
    return value.ToJson();
}
json Encode(const LeaderboardResult& value) {
    json list = json::array();
    for (const LeaderboardEntry& e : value.leaderboard)
        list.push_back({{"position", e.position},
                        {"playerId", e.playerId},
                        {"displayName", e.displayName},
                        {"statValue", e.statValue}});
    return {{"leaderboard", std::move(list)}};
}
json Encode(const PlayerProfileResult& value) {
    json profile{{"playerId", value.playerProfile.playerId}};
    if (value.playerProfile.displayName) profile["displayName"] = *value.playerProfile.displayName;
    return {{"playerProfile", std::move(profile)}};
}
json Encode(const UpdateDisplayNameResult& value) {
    return {{"displayName", value.displayName}};
}

json EncodeError(const BackendError& error) {
    // The apiName is not sent: the receiver knows which operation it called and passes the name to
    // DecodeError.
    return {{"error", ToText(error.code)}, {"message", error.errorMessage}};
}

BackendErrorCode ErrorCodeFromText(std::string_view text) {
    // The walk relies on the enumerators counting up from 0 without gaps and on TooManyRequests
    // being the last. A code added after it would never be matched unless this bound moves too.
    // The comparison is exact, including letter case.
    for (int i = 0; i <= static_cast<int>(BackendErrorCode::TooManyRequests); ++i) {
        const auto code = static_cast<BackendErrorCode>(i);
        if (text == ToText(code)) return code;
    }
    return BackendErrorCode::Unknown;
}

int ToHttpStatus(BackendErrorCode code) {
    switch (code) {
        case BackendErrorCode::NotAuthenticated:
            return 401;
        case BackendErrorCode::NotAllowed:
            return 403;
        case BackendErrorCode::AccountNotFound:
        case BackendErrorCode::CloudFunctionNotFound:
            return 404;
        case BackendErrorCode::NameNotAvailable:
            return 409;
        case BackendErrorCode::TooManyRequests:
            return 429;
        case BackendErrorCode::ServiceUnavailable:
            return 503;
        case BackendErrorCode::Unknown:
            return 500;
        // These kinds share one status, so a client can tell them apart only by the name in the
        // body.
        case BackendErrorCode::TitleNotSet:
        case BackendErrorCode::UnknownTitle:
        case BackendErrorCode::InvalidParams:
        case BackendErrorCode::InvalidDisplayName:
        case BackendErrorCode::CloudFunctionArgumentsInvalid:
            return 400;
    }
    return 500;
}

BackendError DecodeError(std::string_view apiName, int status, std::string_view body) {
    BackendError error{std::string(apiName), BackendErrorCode::Unknown,
                       "the server answered status " + std::to_string(status)};
    // With exceptions turned off, a body that is not JSON parses to a discarded value, which is
    // not an object. An HTML page sent with status 502 therefore keeps the message set above and
    // gets its kind from the status below.
    const json parsed = json::parse(body, nullptr, false);
    if (parsed.is_object()) {
        const auto kind = parsed.find("error");
        const auto message = parsed.find("message");
        if (kind != parsed.end() && kind->is_string())
            error.code = ErrorCodeFromText(kind->get<std::string>());
        // The message is cut to its first 1000 bytes instead of being refused.
        if (message != parsed.end() && message->is_string())
            error.errorMessage = message->get<std::string>().substr(0, 1000);
    }
    // The status decides only when the body gave no kind known here, so a 400 whose body names
    // InvalidDisplayName keeps that kind. Statuses such as 404 stay Unknown, since ToHttpStatus
    // uses that one for both a missing account and a missing cloud function.
    if (error.code == BackendErrorCode::Unknown) {
        if (status == 401) error.code = BackendErrorCode::NotAuthenticated;
        if (status == 429) error.code = BackendErrorCode::TooManyRequests;
        if (status == 413 || status == 400) error.code = BackendErrorCode::InvalidParams;
        // ToHttpStatus sends only 503 of these; 502 and 504 are the standard statuses of a gateway
        // that got no usable answer from the server behind it.
        if (status >= 502 && status <= 504) error.code = BackendErrorCode::ServiceUnavailable;
    }
    return error;
}

}  // namespace Backend::Wire
