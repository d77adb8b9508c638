/*
 * Turns a designer's configuration asset into a GameConfigAsset and checks its values on the way.
 * LoadGameConfig opens the document, passes its root to ReadGameConfig and then names the result
 * after the path. ReadGameConfig first has the set of keys checked as a whole, then reads field by
 * field through small helpers that hold the range rules and report a bad value through Fail with
 * the key it belongs to. The code after a Fail counts on it not returning. A new field needs both
 * a read in ReadGameConfig and an entry in kFields, since a key outside that list is refused.
 */
#include "run/RacingGameConfigLoader.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "assets/AssetReader.h"
#include "tween/Ease.h"

namespace Racing {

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
    "swipeThreshold",
    "swipeDirectionThreshold",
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
    "difficultyChangeInterval",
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

// Keys that designers' files still spell the old way; either spelling loads, never both at once.
struct OldSpelling {
    std::string_view key;
    // Not listed in kFields, so RejectUnknownFields has to let it through by looking in this
    // table.
    std::string_view oldKey;
};
// An entry here only gets the old key past the checks. The read of that field must also go through
// Spelt, as it does for these three, or a file with the old key would pass the checks and then be
// read under a name it does not hold.
constexpr std::array kOldSpellings = {
    OldSpelling{"swipeThreshold", "swipeThresold"},
    OldSpelling{"swipeDirectionThreshold", "swipeDirectionThresold"},
    OldSpelling{"difficultyChangeInterval", "diffcultyChangeInterval"},
};

// The spelling of `key` that the file uses (the old one when only that is given), so that every
// message names the key as the designer wrote it.
std::string_view Spelt(const AssetReader& root, std::string_view key) {
    // With only "swipeThresold" in the file, asking for "swipeThreshold" gives "swipeThresold".
    // With neither in the file the current key comes back, so a missing field is reported under
    // its current name.
    for (const OldSpelling& spelling : kOldSpellings)
        if (spelling.key == key && !root.Has(key) && root.Has(spelling.oldKey)) return spelling.oldKey;
    return key;
}

// Upper bounds of the designer numbers: far beyond any playable tuning, yet small enough that
// times end, distances stay finite and physics keeps its precision over a long run.
constexpr float kMaxSpeed = 10000.0f;      // world units per second
constexpr float kMaxDistance = 10000.0f;   // world units
constexpr float kMaxRate = 1000.0f;        // approach factor per second
constexpr float kMaxShortTime = 60.0f;     // seconds: delays, animations, contact times
constexpr float kMaxLongTime = 600.0f;     // seconds: the police's start, the magnet
constexpr float kMaxFieldOfView = 170.0f;  // degrees
constexpr int kMaxCount = 1000000;

// The shortest text that reads back as the same float. std::to_string has six fixed decimals and
// would show a refused -0.0000001 as -0.000000, which hides why it was refused.
std::string Shown(float value) {
    return fmt::format("{}", value);
}

// The bound itself is allowed. NaN compares false and would slip through here, so the callers test
// their lower bound first, in a form that NaN fails.
void AtMost(const AssetReader& root, std::string_view key, float value, float max) {
    if (value > max) root.Fail(key, "must not exceed " + Shown(max) + ", found " + Shown(value));
}

float Positive(const AssetReader& root, std::string_view key, float max) {
    const float value = root.Float(key);
    // Written as a negated comparison so that NaN, for which every ordering test is false, is
    // refused together with zero and negative values.
    if (!(value > 0.0f)) root.Fail(key, "must be positive, found " + Shown(value));
    AtMost(root, key, value, max);
    return value;
}

float NotNegative(const AssetReader& root, std::string_view key, float max) {
    const float value = root.Float(key);
    // Negated for NaN as in Positive, but zero passes.
    if (!(value >= 0.0f)) root.Fail(key, "must not be negative, found " + Shown(value));
    AtMost(root, key, value, max);
    return value;
}

// The upper limit can be tightened per field; without one it is kMaxCount. The key is used for
// both the read and the messages, so a caller may pass the result of Spelt.
int PositiveInt(const AssetReader& root, std::string_view key, int max = kMaxCount) {
    const int value = root.Int(key);
    if (value <= 0) root.Fail(key, "must be positive, found " + std::to_string(value));
    if (value > max)
        root.Fail(key, "must not exceed " + std::to_string(max) + ", found " + std::to_string(value));
    return value;
}

int NotNegativeInt(const AssetReader& root, std::string_view key, int max = kMaxCount) {
    const int value = root.Int(key);
    if (value < 0) root.Fail(key, "must not be negative, found " + std::to_string(value));
    if (value > max)
        root.Fail(key, "must not exceed " + std::to_string(max) + ", found " + std::to_string(value));
    return value;
}

// The range goes to FloatArrayIn for the single values; the test for an empty array is added here,
// so code that gets the result can count on a first element.
std::vector<float> NonEmptyArray(const AssetReader& root, std::string_view key, float min, float max) {
    std::vector<float> values = root.FloatArrayIn(key, min, max);
    if (values.empty()) root.Fail(key, "must hold at least one value");
    return values;
}

// A speed table of zeros only: the car (or the traffic) would never move.
std::vector<float> MovingSpeeds(const AssetReader& root, std::string_view key) {
    // Emptiness has to be ruled out first: all_of is true for an empty array, which would then be
    // reported as holding only zeros. Zeros beside a positive speed are fine, so 0, 0, 5 passes
    // and 0, 0 fails.
    std::vector<float> values = NonEmptyArray(root, key, 0.0f, kMaxSpeed);
    if (std::all_of(values.begin(), values.end(), [](float v) { return v == 0.0f; }))
        root.Fail(key, "must hold at least one speed above 0, found only zeros (nothing would move)");
    return values;
}

Engine::Ref<Engine::SceneObject> OptionalTemplate(const AssetReader& root, std::string_view key,
                                                  const Framework::TemplateLookup& findTemplate) {
    // RejectUnknownFields does not demand the two optional templates, so a key left out altogether
    // also ends here, with an empty reference.
    if (!root.Has(key)) return {};  // null: no such element
    const std::string name = root.String(key);
    // Without a lookup function each name counts as not found. A file that names no template
    // therefore loads without one, while a file that names one is refused.
    Engine::SceneObject* found = findTemplate ? findTemplate(name) : nullptr;
    if (!found) root.Fail(key, "no scene template named \"" + name + "\"");
    return found;
}

// Checks the keys alone, not their values, in three passes: unknown keys, keys given under both
// spellings, then missing keys.
void RejectUnknownFields(const AssetReader& root) {
    for (const std::string& key : root.Keys()) {
        const bool oldSpelling = std::any_of(kOldSpellings.begin(), kOldSpellings.end(),
                                             [&](const OldSpelling& s) { return s.oldKey == key; });
        if (!oldSpelling && std::find(kFields.begin(), kFields.end(), key) == kFields.end())
            root.Fail(key, "not a configuration field");
    }
    // Needed as a pass of its own because Spelt prefers the current key: with both present, the
    // value under the old one would be ignored without a word.
    for (const OldSpelling& spelling : kOldSpellings) {
        if (root.Has(spelling.key) && root.Has(spelling.oldKey))
            root.Fail(spelling.key, "given twice, also under its old spelling \"" +
                                        std::string(spelling.oldKey) + "\"; keep one of the two");
    }
    // Every field must be given, null only for the two optional templates.
    for (const char* key : kFields) {
        const std::string_view name(key);
        if (name == "specialMainMenuTemplate" || name == "specialAvatarIcon") continue;
        // Going through Spelt lets the old key satisfy the demand for the current one.
        if (!root.Has(Spelt(root, name))) root.Fail(name, "missing");
    }
}

}  // namespace

// Fills both halves of the asset, the framework's base fields and the racing fields, but leaves
// assetName to LoadGameConfig, which knows the path.
std::unique_ptr<GameConfigAsset> ReadGameConfig(const AssetReader& root,
                                                Framework::ResourceCatalogue& resources,
                                                const Framework::TemplateLookup& findTemplate) {
    // Runs before the reads, so a mistyped key such as "fov" is reported as unknown under the name
    // the designer typed, not as a missing "fovs".
    RejectUnknownFields(root);
    auto asset = std::make_unique<GameConfigAsset>();
    Framework::GameConfig* base = &asset->framework;
    GameConfig* config = &asset->racing;

    const AssetReader avatars = root.Array("avatars");
    if (avatars.Size() == 0) root.Fail("avatars", "must list at least one avatar");
    for (int i = 0; i < avatars.Size(); ++i) {
        Framework::Avatar& avatar = resources.ResolveAvatar(avatars.Element(i));
        // Compares addresses of the resolved avatars, so two entries count as duplicates when the
        // catalogue gives the same object for both, however the entries are written.
        if (std::find(base->avatars.begin(), base->avatars.end(), &avatar) != base->avatars.end())
            avatars.Element(i).Fail("lists the same avatar twice");
        base->avatars.push_back(&avatar);
    }
    base->defaultAvatar = &resources.ResolveAvatar(root, "defaultAvatar");
    // Also a comparison by address, so the list has to be filled before this test.
    if (std::find(base->avatars.begin(), base->avatars.end(), base->defaultAvatar) == base->avatars.end())
        root.Fail("defaultAvatar", "must be one of the avatars");
    base->specialMainMenuTemplate = OptionalTemplate(root, "specialMainMenuTemplate", findTemplate);
    base->specialAvatarIcon = OptionalTemplate(root, "specialAvatarIcon", findTemplate);
    base->defaultDelayBetweenElements = NotNegative(root, "defaultDelayBetweenElements", kMaxShortTime);
    base->elementMovementTime = Positive(root, "elementMovementTime", kMaxShortTime);
    const std::string ease = root.String("ease");
    const std::optional<Engine::Ease> curve = Engine::EaseFromName(ease);
    if (!curve) root.Fail("ease", "unknown easing \"" + ease + "\"");
    // Dereferencing is valid only because an unknown name has ended in Fail above.
    base->ease = *curve;
    base->gameplayCountBeforeInterstitial = NotNegativeInt(root, "gameplayCountBeforeInterstitial");
    base->showInterstitialIfRewardedIsShown = root.Bool("showInterstitialIfRewardedIsShown");

    // The three per-step arrays share the speed-step index.
    config->straightMovementSpeeds = MovingSpeeds(root, "straightMovementSpeeds");
    // The length of straightMovementSpeeds is the reference for the other two arrays, so it is
    // read first. With five speeds and four fovs, the error names "fovs" and gives both lengths.
    const std::size_t steps = config->straightMovementSpeeds.size();
    config->laneChangeSpeeds = MovingSpeeds(root, "laneChangeSpeeds");
    config->fovs = NonEmptyArray(root, "fovs", 1.0f, kMaxFieldOfView);
    const auto sameLength = [&](std::string_view key, std::size_t size) {
        if (size != steps)
            root.Fail(key, "must have one value per speed step: " + std::to_string(size) + " values, " +
                               "straightMovementSpeeds has " + std::to_string(steps));
    };
    sameLength("laneChangeSpeeds", config->laneChangeSpeeds->size());
    sameLength("fovs", config->fovs.size());

    // A single value apart from the laneChangeSpeeds array, so it takes no part in the length
    // check.
    config->laneChangeSpeed = root.FloatIn("laneChangeSpeed", 0.0f, kMaxSpeed);
    config->accelerationSpeed = Positive(root, "accelerationSpeed", kMaxRate);
    config->fovChangeSpeed = Positive(root, "fovChangeSpeed", kMaxRate);
    config->swipeThreshold = root.FloatIn(Spelt(root, "swipeThreshold"), 0.0f, kMaxDistance);
    config->swipeDirectionThreshold = root.FloatIn(Spelt(root, "swipeDirectionThreshold"), 0.0f, 1.0f);
    config->NPCVehicleSpeeds = MovingSpeeds(root, "NPCVehicleSpeeds");
    config->gameEndTime = Positive(root, "gameEndTime", kMaxShortTime);
    config->coinSpawnDistanceFromPlayer = NotNegative(root, "coinSpawnDistanceFromPlayer", kMaxDistance);
    config->minCoinSpawnDistance = NotNegative(root, "minCoinSpawnDistance", kMaxDistance);
    config->maxCoinSpawnDistance = NotNegative(root, "maxCoinSpawnDistance", kMaxDistance);
    // Possible only once both ends are read. Equal ends pass: 50 and 50 is accepted, 80 and 50 is
    // refused.
    if (config->maxCoinSpawnDistance < config->minCoinSpawnDistance)
        root.Fail("maxCoinSpawnDistance", "must not be below minCoinSpawnDistance");
    config->maxMagnetTime = Positive(root, "maxMagnetTime", kMaxLongTime);
    config->minPowerUpSpawnDistance = NotNegative(root, "minPowerUpSpawnDistance", kMaxDistance);
    config->maxPowerUpSpawnDistance = NotNegative(root, "maxPowerUpSpawnDistance", kMaxDistance);
    if (config->maxPowerUpSpawnDistance < config->minPowerUpSpawnDistance)
        root.Fail("maxPowerUpSpawnDistance", "must not be below minPowerUpSpawnDistance");
    config->isDoublingCoins = root.Bool("isDoublingCoins");
    config->isDoublingScore = root.Bool("isDoublingScore");
    config->difficultyChangeInterval = PositiveInt(root, Spelt(root, "difficultyChangeInterval"));
    // Has its own limit of 1000 in place of the general kMaxCount.
    config->difficultyFluctuationLowerLimit = NotNegativeInt(root, "difficultyFluctuationLowerLimit", 1000);
    config->despawnDistance = NotNegative(root, "despawnDistance", kMaxDistance);
    config->timeBeforePoliceStarts = Positive(root, "timeBeforePoliceStarts", kMaxLongTime);
    // These three police values may be zero, whereas the car's accelerationSpeed must be positive.
    config->policeStartingSpeed = NotNegative(root, "policeStartingSpeed", kMaxSpeed);
    config->policeFinalSpeed = NotNegative(root, "policeFinalSpeed", kMaxSpeed);
    config->policeAccelerationSpeed = NotNegative(root, "policeAccelerationSpeed", kMaxRate);
    config->maxPoliceDistance = Positive(root, "maxPoliceDistance", kMaxDistance);
    config->policeLaneChangeDelay = Positive(root, "policeLaneChangeDelay", kMaxShortTime);
    // The two slowdown percentages run from 0 to 100, while policeBarrierSpawnChance runs from 0
    // to 1: 25 passes here and would be refused there.
    config->policeSlowDownPercentageOnLaneChange =
        NotNegative(root, "policeSlowDownPercentageOnLaneChange", 100.0f);
    config->policeSlowDownPercentageOnAvatarSlowDown =
        NotNegative(root, "policeSlowDownPercentageOnAvatarSlowDown", 100.0f);
    config->vehicleScale = Positive(root, "vehicleScale", 100.0f);
    config->policeFailTime = Positive(root, "policeFailTime", kMaxShortTime);
    config->policeBarrierSpawnChance = root.Float("policeBarrierSpawnChance");
    // Both ends are allowed, and the negated test refuses NaN as well.
    if (!(config->policeBarrierSpawnChance >= 0.0f && config->policeBarrierSpawnChance <= 1.0f))
        root.Fail("policeBarrierSpawnChance", "must lie between 0 and 1");
    config->numberOfSpawnedVehiclesNeededToStartPoliceBarrier =
        NotNegativeInt(root, "numberOfSpawnedVehiclesNeededToStartPoliceBarrier");
    config->numberOfSpawnedVehiclesNeededToSpawnNextPoliceBarrier =
        NotNegativeInt(root, "numberOfSpawnedVehiclesNeededToSpawnNextPoliceBarrier");
    config->policeBarrierSpawnDistance = NotNegative(root, "policeBarrierSpawnDistance", kMaxDistance);
    return asset;
}

std::unique_ptr<GameConfigAsset> LoadGameConfig(std::string_view resourcePath,
                                                Framework::ResourceCatalogue& resources,
                                                const Framework::TemplateLookup& findTemplate) {
    // Kept in a local so that the document outlives the whole read from its root.
    const Engine::AssetDocument document = resources.Assets().Load(resourcePath);
    std::unique_ptr<GameConfigAsset> asset = ReadGameConfig(document.Root(), resources, findTemplate);
    // The asset is named after the last part of the path: "configs/city/Night" gives "Night", and
    // a path without a slash is used whole.
    const std::size_t slash = resourcePath.rfind('/');
    asset->framework.assetName =
        std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1));
    return asset;
}

}  // namespace Racing
