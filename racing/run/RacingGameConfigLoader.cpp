#include "run/RacingGameConfigLoader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "assets/AssetReader.h"
#include "assets/Assets.h"
#include "tween/Ease.h"

namespace Vantorel::RacingPrototype {

namespace {

using Engine::AssetReader;

// Every field a configuration asset holds, base fields first, in declaration order.
constexpr std::array kFields = {
    "avatars",
    "defaultAvatar",
    "specialMainMenuTemplate",
    "specialAvatarIcon",
    "defaultDelayBetweenElements",
    "elementMovementTime",
    "ease",
    "gameplayCountBeforeInterstitial",
    "showInterstitialIfRewardedIsShown",
    "straightMovementSpeeds",
    "laneChangeSpeeds",
    "fovs",
    "laneChangeSpeed",
    "accelerationSpeed",
    "fovChangeSpeed",
    "swipeThresold",
    "swipeDirectionThresold",
    "NPCVehicleSpeeds",
    "gameEndTime",
    "coinSpawnDistanceFromPlayer",
    "minCoinSpawnDistance",
    "maxCoinSpawnDistance",
    "maxMagnetTime",
    "minPowerUpSpawnDistance",
    "maxPowerUpSpawnDistance",
    "isDoublingCoins",
    "isDoublingScore",
    "diffcultyChangeInterval",
    "difficultyFluctuationLowerLimit",
    "despawnDistance",
    "timeBeforePoliceStarts",
    "policeStartingSpeed",
    "policeFinalSpeed",
    "policeAccelerationSpeed",
    "maxPoliceDistance",
    "policeLaneChangeDelay",
    "policeSlowDownPercentageOnLaneChange",
    "policeSlowDownPercentageOnAvatarSlowDown",
    "vehicleScale",
    "policeFailTime",
    "policeBarrierSpawnChance",
    "numberOfSpawnedVehiclesNeededToStartPoliceBarrier",
    "numberOfSpawnedVehiclesNeededToSpawnNextPoliceBarrier",
    "policeBarrierSpawnDistance",
};

float Positive(const AssetReader& root, std::string_view key) {
    const float value = root.Float(key);
    if (!(value > 0.0f)) root.Fail(key, "must be positive, found " + std::to_string(value));
    return value;
}

float NotNegative(const AssetReader& root, std::string_view key) {
    const float value = root.Float(key);
    if (!(value >= 0.0f)) root.Fail(key, "must not be negative, found " + std::to_string(value));
    return value;
}

int PositiveInt(const AssetReader& root, std::string_view key) {
    const int value = root.Int(key);
    if (value <= 0) root.Fail(key, "must be positive, found " + std::to_string(value));
    return value;
}

int NotNegativeInt(const AssetReader& root, std::string_view key) {
    const int value = root.Int(key);
    if (value < 0) root.Fail(key, "must not be negative, found " + std::to_string(value));
    return value;
}

std::vector<float> NonEmptyArray(const AssetReader& root, std::string_view key) {
    std::vector<float> values = root.FloatArray(key);
    if (values.empty()) root.Fail(key, "must hold at least one value");
    return values;
}

Engine::Ref<Engine::SceneObject> OptionalTemplate(const AssetReader& root, std::string_view key,
                                                  const Common::TemplateLookup& findTemplate) {
    if (!root.Has(key)) return {};  // null: no such element
    const std::string name = root.String(key);
    Engine::SceneObject* found = findTemplate ? findTemplate(name) : nullptr;
    if (!found) root.Fail(key, "no scene template named \"" + name + "\"");
    return found;
}

void RejectUnknownFields(const AssetReader& root) {
    for (const std::string& key : root.Keys()) {
        if (std::find(kFields.begin(), kFields.end(), key) == kFields.end())
            root.Fail(key, "not a configuration field");
    }
    // Every field must be given, null only for the two optional templates.
    for (const char* key : kFields) {
        const std::string_view name(key);
        if (name == "specialMainMenuTemplate" || name == "specialAvatarIcon") continue;
        if (!root.Has(name)) root.Fail(name, "missing");
    }
}

}  // namespace

std::unique_ptr<GameConfig> ReadGameConfig(const AssetReader& root, Common::ResourceCatalogue& resources,
                                           const Common::TemplateLookup& findTemplate) {
    RejectUnknownFields(root);
    auto config = std::make_unique<GameConfig>();

    const AssetReader avatars = root.Array("avatars");
    if (avatars.Size() == 0) root.Fail("avatars", "must list at least one avatar");
    for (int i = 0; i < avatars.Size(); ++i) {
        Common::Avatar& avatar = resources.ResolveAvatar(avatars.Element(i));
        if (std::find(config->avatars.begin(), config->avatars.end(), &avatar) != config->avatars.end())
            avatars.Element(i).Fail("lists the same avatar twice");
        config->avatars.push_back(&avatar);
    }
    config->defaultAvatar = &resources.ResolveAvatar(root, "defaultAvatar");
    if (std::find(config->avatars.begin(), config->avatars.end(), config->defaultAvatar) ==
        config->avatars.end())
        root.Fail("defaultAvatar", "must be one of the avatars");
    config->specialMainMenuTemplate = OptionalTemplate(root, "specialMainMenuTemplate", findTemplate);
    config->specialAvatarIcon = OptionalTemplate(root, "specialAvatarIcon", findTemplate);
    config->defaultDelayBetweenElements = NotNegative(root, "defaultDelayBetweenElements");
    config->elementMovementTime = Positive(root, "elementMovementTime");
    const std::string ease = root.String("ease");
    const std::optional<Engine::Ease> curve = Engine::EaseFromName(ease);
    if (!curve) root.Fail("ease", "unknown easing \"" + ease + "\"");
    config->ease = *curve;
    config->gameplayCountBeforeInterstitial = NotNegativeInt(root, "gameplayCountBeforeInterstitial");
    config->showInterstitialIfRewardedIsShown = root.Bool("showInterstitialIfRewardedIsShown");

    // The three per-step arrays share the speed-step index.
    config->straightMovementSpeeds = NonEmptyArray(root, "straightMovementSpeeds");
    const std::size_t steps = config->straightMovementSpeeds.size();
    config->laneChangeSpeeds = NonEmptyArray(root, "laneChangeSpeeds");
    config->fovs = NonEmptyArray(root, "fovs");
    const auto sameLength = [&](std::string_view key, std::size_t size) {
        if (size != steps)
            root.Fail(key, "must have one value per speed step: " + std::to_string(size) + " values, " +
                               "straightMovementSpeeds has " + std::to_string(steps));
    };
    sameLength("laneChangeSpeeds", config->laneChangeSpeeds->size());
    sameLength("fovs", config->fovs.size());

    config->laneChangeSpeed = root.Float("laneChangeSpeed");
    config->accelerationSpeed = Positive(root, "accelerationSpeed");
    config->fovChangeSpeed = Positive(root, "fovChangeSpeed");
    config->swipeThreshold = root.Float("swipeThresold");
    config->swipeDirectionThreshold = root.Float("swipeDirectionThresold");
    config->NPCVehicleSpeeds = NonEmptyArray(root, "NPCVehicleSpeeds");
    config->gameEndTime = Positive(root, "gameEndTime");
    config->coinSpawnDistanceFromPlayer = NotNegative(root, "coinSpawnDistanceFromPlayer");
    config->minCoinSpawnDistance = NotNegative(root, "minCoinSpawnDistance");
    config->maxCoinSpawnDistance = NotNegative(root, "maxCoinSpawnDistance");
    if (config->maxCoinSpawnDistance < config->minCoinSpawnDistance)
        root.Fail("maxCoinSpawnDistance", "must not be below minCoinSpawnDistance");
    config->maxMagnetTime = Positive(root, "maxMagnetTime");
    config->minPowerUpSpawnDistance = NotNegative(root, "minPowerUpSpawnDistance");
    config->maxPowerUpSpawnDistance = NotNegative(root, "maxPowerUpSpawnDistance");
    if (config->maxPowerUpSpawnDistance < config->minPowerUpSpawnDistance)
        root.Fail("maxPowerUpSpawnDistance", "must not be below minPowerUpSpawnDistance");
    config->isDoublingCoins = root.Bool("isDoublingCoins");
    config->isDoublingScore = root.Bool("isDoublingScore");
    config->difficultyChangeInterval = PositiveInt(root, "diffcultyChangeInterval");
    config->difficultyFluctuationLowerLimit = NotNegativeInt(root, "difficultyFluctuationLowerLimit");
    config->despawnDistance = NotNegative(root, "despawnDistance");
    config->timeBeforePoliceStarts = Positive(root, "timeBeforePoliceStarts");
    config->policeStartingSpeed = NotNegative(root, "policeStartingSpeed");
    config->policeFinalSpeed = NotNegative(root, "policeFinalSpeed");
    config->policeAccelerationSpeed = NotNegative(root, "policeAccelerationSpeed");
    config->maxPoliceDistance = Positive(root, "maxPoliceDistance");
    config->policeLaneChangeDelay = Positive(root, "policeLaneChangeDelay");
    config->policeSlowDownPercentageOnLaneChange = NotNegative(root, "policeSlowDownPercentageOnLaneChange");
    config->policeSlowDownPercentageOnAvatarSlowDown =
        NotNegative(root, "policeSlowDownPercentageOnAvatarSlowDown");
    config->vehicleScale = Positive(root, "vehicleScale");
    config->policeFailTime = Positive(root, "policeFailTime");
    config->policeBarrierSpawnChance = root.Float("policeBarrierSpawnChance");
    if (!(config->policeBarrierSpawnChance >= 0.0f && config->policeBarrierSpawnChance <= 1.0f))
        root.Fail("policeBarrierSpawnChance", "must lie between 0 and 1");
    config->numberOfSpawnedVehiclesNeededToStartPoliceBarrier =
        NotNegativeInt(root, "numberOfSpawnedVehiclesNeededToStartPoliceBarrier");
    config->numberOfSpawnedVehiclesNeededToSpawnNextPoliceBarrier =
        NotNegativeInt(root, "numberOfSpawnedVehiclesNeededToSpawnNextPoliceBarrier");
    config->policeBarrierSpawnDistance = NotNegative(root, "policeBarrierSpawnDistance");
    return config;
}

std::unique_ptr<GameConfig> LoadGameConfig(std::string_view resourcePath,
                                           Common::ResourceCatalogue& resources,
                                           const Common::TemplateLookup& findTemplate) {
    const Engine::AssetDocument document = Engine::Assets::Load(resourcePath);
    std::unique_ptr<GameConfig> config = ReadGameConfig(document.Root(), resources, findTemplate);
    const std::size_t slash = resourcePath.rfind('/');
    config->assetName =
        std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1));
    return config;
}

}  // namespace Vantorel::RacingPrototype
