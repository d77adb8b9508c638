/*
 * Writes the values in force into a configuration text by walking the source's top-level keys and
 * exchanging their values, not by building a file from the table. FieldOfKey turns a file key into
 * its table entry, and ValueOf turns that entry's code name into JSON; a null from ValueOf means
 * there is nothing to put in. ConfigValueText takes the same two steps for one key, so it shows
 * numbers in the form the file gets. The map in ValueOf decides what is tunable: a field missing
 * there is passed through from the source without an error.
 */
#include "config/RacingGameConfigWriter.h"

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "assets/AssetDocument.h"
#include "assets/AssetError.h"
#include "assets/DataFields.h"
#include "config/RacingGameConfigFields.h"
#include "tween/Ease.h"

namespace Racing {

namespace {

using Json = nlohmann::ordered_json;

// A float as the shipped files write it: a whole number as an integer, else the shortest text
// that reads back as the same float (0.8, not 0.800000011920929).
Json Number(float value) {
    // 16777216 is 2 to the 24th, up to which a float holds each whole number exactly, so 38.0f
    // becomes 38. The finite test comes first to keep infinity and NaN away from the integer cast.
    // Negative zero is written as plain 0.
    if (std::isfinite(value) && std::fabs(value) < 16777216.0f && value == std::floor(value))
        return static_cast<long long>(value);
    // Giving the float to Json directly would widen it to a double and bring out the extra digits.
    // Parsing the short text stores the double nearest to 0.8, which is printed as 0.8 again.
    return Json::parse(Engine::NumberText(value));
}

Json Numbers(const std::vector<float>& values) {
    // Starts as an array so that an empty vector gives []. A default Json would be null, which the
    // callers of ValueOf take as "no value", and the source's old list would stay.
    Json list = Json::array();
    for (float value : values) list.push_back(Number(value));
    return list;
}

// The value in force of each tunable field, by the name the code knows it under.
Json ValueOf(const Framework::GameConfig& base, const GameConfig& racing, std::string_view name) {
    // Built on the first call and then reused, which works because the configurations are passed
    // to each function and not captured. The keys are views of string literals, so they stay
    // valid. Floats go through Number or Numbers; ints and bools go into Json as they are. A new
    // tunable field needs an entry here besides its table entry and its line in the loader.
    static const std::map<std::string_view,
                          std::function<Json(const Framework::GameConfig&, const GameConfig&)>, std::less<>>
        values = {
            {"defaultDelayBetweenElements",
             [](auto& b, auto&) { return Number(b.defaultDelayBetweenElements); }},
            {"elementMovementTime", [](auto& b, auto&) { return Number(b.elementMovementTime); }},
            {"ease", [](auto& b, auto&) { return Json(std::string(Engine::EaseName(b.ease))); }},
            {"gameplayCountBeforeInterstitial",
             [](auto& b, auto&) { return Json(b.gameplayCountBeforeInterstitial); }},
            {"showInterstitialIfRewardedIsShown",
             [](auto& b, auto&) { return Json(b.showInterstitialIfRewardedIsShown); }},
            {"straightMovementSpeeds", [](auto&, auto& r) { return Numbers(r.straightMovementSpeeds); }},
            {"laneChangeSpeeds",
             [](auto&, auto& r) {
                 // Null makes an unset array look like a field without a value: WriteGameConfig
                 // keeps the source's array and ConfigValueText gives "".
                 return r.laneChangeSpeeds ? Numbers(*r.laneChangeSpeeds) : Json(nullptr);
             }},
            {"fovs", [](auto&, auto& r) { return Numbers(r.fovs); }},
            {"laneChangeSpeed", [](auto&, auto& r) { return Number(r.laneChangeSpeed); }},
            {"accelerationSpeed", [](auto&, auto& r) { return Number(r.accelerationSpeed); }},
            {"fovChangeSpeed", [](auto&, auto& r) { return Number(r.fovChangeSpeed); }},
            {"swipeThreshold", [](auto&, auto& r) { return Number(r.swipeThreshold); }},
            {"swipeDirectionThreshold", [](auto&, auto& r) { return Number(r.swipeDirectionThreshold); }},
            {"NPCVehicleSpeeds", [](auto&, auto& r) { return Numbers(r.NPCVehicleSpeeds); }},
            {"gameEndTime", [](auto&, auto& r) { return Number(r.gameEndTime); }},
            {"coinSpawnDistanceFromPlayer",
             [](auto&, auto& r) { return Number(r.coinSpawnDistanceFromPlayer); }},
            {"minCoinSpawnDistance", [](auto&, auto& r) { return Number(r.minCoinSpawnDistance); }},
            {"maxCoinSpawnDistance", [](auto&, auto& r) { return Number(r.maxCoinSpawnDistance); }},
            {"maxMagnetTime", [](auto&, auto& r) { return Number(r.maxMagnetTime); }},
            {"minPowerUpSpawnDistance", [](auto&, auto& r) { return Number(r.minPowerUpSpawnDistance); }},
            {"maxPowerUpSpawnDistance", [](auto&, auto& r) { return Number(r.maxPowerUpSpawnDistance); }},
            {"isDoublingCoins", [](auto&, auto& r) { return Json(r.isDoublingCoins); }},
            {"isDoublingScore", [](auto&, auto& r) { return Json(r.isDoublingScore); }},
            {"difficultyChangeInterval", [](auto&, auto& r) { return Json(r.difficultyChangeInterval); }},
            {"difficultyFluctuationLowerLimit",
             [](auto&, auto& r) { return Json(r.difficultyFluctuationLowerLimit); }},
            {"despawnDistance", [](auto&, auto& r) { return Number(r.despawnDistance); }},
            {"timeBeforePoliceStarts", [](auto&, auto& r) { return Number(r.timeBeforePoliceStarts); }},
            {"policeStartingSpeed", [](auto&, auto& r) { return Number(r.policeStartingSpeed); }},
            {"policeFinalSpeed", [](auto&, auto& r) { return Number(r.policeFinalSpeed); }},
            {"policeAccelerationSpeed", [](auto&, auto& r) { return Number(r.policeAccelerationSpeed); }},
            {"maxPoliceDistance", [](auto&, auto& r) { return Number(r.maxPoliceDistance); }},
            {"policeLaneChangeDelay", [](auto&, auto& r) { return Number(r.policeLaneChangeDelay); }},
            {"policeSlowDownPercentageOnLaneChange",
             [](auto&, auto& r) { return Number(r.policeSlowDownPercentageOnLaneChange); }},
            {"policeSlowDownPercentageOnAvatarSlowDown",
             [](auto&, auto& r) { return Number(r.policeSlowDownPercentageOnAvatarSlowDown); }},
            {"vehicleScale", [](auto&, auto& r) { return Number(r.vehicleScale); }},
            {"policeFailTime", [](auto&, auto& r) { return Number(r.policeFailTime); }},
            {"policeBarrierSpawnChance", [](auto&, auto& r) { return Number(r.policeBarrierSpawnChance); }},
            {"numberOfSpawnedVehiclesNeededToStartPoliceBarrier",
             [](auto&, auto& r) { return Json(r.numberOfSpawnedVehiclesNeededToStartPoliceBarrier); }},
            {"numberOfSpawnedVehiclesNeededToSpawnNextPoliceBarrier",
             [](auto&, auto& r) { return Json(r.numberOfSpawnedVehiclesNeededToSpawnNextPoliceBarrier); }},
            {"policeBarrierSpawnDistance",
             [](auto&, auto& r) { return Number(r.policeBarrierSpawnDistance); }},
        };
    const auto it = values.find(name);
    // Null is the mark for "not tunable" and differs from false, 0 and [], which are real values.
    // Names such as avatars and defaultAvatar have no entry and end here.
    return it == values.end() ? Json() : it->second(base, racing);
}

const Engine::DataField* FieldOfKey(std::string_view key) {
    // Either spelling matches. The test for an empty oldKey keeps an empty key from matching the
    // first field that has no old spelling. The table is held by reference, so the returned
    // pointer leads into the table itself and not into a copy.
    for (const Engine::DataField& field : GameConfigFields().fields)
        if (field.key == key || (!field.oldKey.empty() && field.oldKey == key)) return &field;
    return nullptr;
}

}  // namespace

std::string WriteGameConfig(std::string_view sourceText, const std::string& sourceName,
                            const Framework::GameConfig& base, const GameConfig& racing, bool keepSchema) {
    // Parsed through the asset reader's rules first (size, nesting, keys given twice).
    Engine::AssetDocument::Parse(sourceText, sourceName);
    // Parsed a second time because the result of the check above is not kept. The ordered Json
    // type holds the keys in the order of the text, where the plain one would sort them by name.
    Json file = Json::parse(sourceText);
    if (!file.is_object()) throw Engine::AssetError(sourceName, "", "expected a configuration object");
    // A fresh object lets "$schema" be left out by skipping it, and a source of {} comes out as {}
    // and not as null.
    Json out = Json::object();
    // Only keys of the source are written, so a value in force whose key the source lacks does not
    // appear in the output.
    for (auto it = file.begin(); it != file.end(); ++it) {
        if (it.key() == "$schema" && !keepSchema) continue;
        const Engine::DataField* field = FieldOfKey(it.key());
        // The value is looked up by the field's code name but stored below under the source's own
        // key, which is how an old spelling survives the rewrite.
        const Json value = field ? ValueOf(base, racing, field->CodeName()) : Json();
        out[it.key()] = value.is_null() ? it.value() : value;
    }
    // dump(2) indents by two spaces and ends without a line break, so one is added.
    return out.dump(2) + "\n";
}

std::string ConfigValueText(const Framework::GameConfig& base, const GameConfig& racing,
                            std::string_view key) {
    const Engine::DataField* field = FieldOfKey(key);
    if (!field) return "";
    const Json value = ValueOf(base, racing, field->CodeName());
    // A value of false or 0 still gives text; only null gives "". Strings keep their JSON quotes,
    // so the ease field comes back quoted.
    return value.is_null() ? "" : value.dump();
}

}  // namespace Racing
