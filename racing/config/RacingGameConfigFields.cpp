/*
 * Builds the table that describes the fields of a configuration: key, type, meaning, unit, default
 * and permitted range. Small helpers each make one kind of field, MakeFields strings them together
 * in order, and GameConfigFields hands out the one finished table. The defaults are read from a
 * freshly made GameConfigAsset, so they follow the initializers of the configuration types, while
 * keys, bounds and meanings are written here by hand. A new configuration value therefore needs
 * its own entry in MakeFields.
 */
#include "config/RacingGameConfigFields.h"

#include <fmt/format.h>

#include "config/RacingGameConfig.h"
#include "tween/Ease.h"

namespace Racing {

namespace {

using Engine::DataField;
using Engine::FieldType;
using Engine::NumberBound;
using Engine::NumberText;

// Upper bounds of the designer numbers: far beyond any playable tuning, yet small enough that
// times end, distances stay finite and physics keeps its precision over a long run.
constexpr double kMaxSpeed = 10000;      // world units per second
constexpr double kMaxDistance = 10000;   // world units
// Shared by the car's, the camera's and the police's approach rates.
constexpr double kMaxRate = 1000;        // approach factor per second
constexpr double kMaxShortTime = 60;     // seconds: delays, animations, contact times
constexpr double kMaxLongTime = 600;     // seconds: the police's start, the magnet
constexpr double kMaxFieldOfView = 170;  // degrees
constexpr double kMaxCount = 1000000;

// The third value, false, leaves zero itself permitted, as for a delay that may be absent or a
// speed step that stands still.
constexpr NumberBound From0(double max) {
    return {0, max, false};
}
// The third value, true, shuts out zero while max stays permitted. It suits values that make no
// sense at zero, such as vehicleScale, with which RescaleVehicles would shrink the vehicles of a
// group to nothing.
constexpr NumberBound Above0(double max) {
    return {0, max, true};
}

const char* const kSpeed = "world units/s";
const char* const kDistance = "world units";
const char* const kSeconds = "s";
const char* const kRate = "1/s";

// Writes the list as JSON array text. The separator goes before each entry but the first, so an
// empty list gives "[]".
std::string ListText(const std::vector<float>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + NumberText(values[i]);
    return text + "]";
}

// The base for numeric fields. The default is stored as JSON text, not as a number, so that fields
// of different types share one member.
DataField Number(std::string key, std::string meaning, std::string unit, float value, NumberBound bound) {
    DataField field;
    field.key = std::move(key);
    field.type = FieldType::Number;
    field.meaning = std::move(meaning);
    field.unit = std::move(unit);
    field.defaultJson = NumberText(value);
    field.bound = bound;
    return field;
}

// Number takes a float, so it is given 0 as a placeholder and the default is then overwritten with
// the integer's own text. The type must be changed as well, since Number has set it to
// FieldType::Number.
DataField Integer(std::string key, std::string meaning, std::string unit, int value, NumberBound bound) {
    DataField field = Number(std::move(key), std::move(meaning), std::move(unit), 0, bound);
    field.type = FieldType::Integer;
    field.defaultJson = std::to_string(value);
    return field;
}

// Has no unit or bound, as the two JSON words are the whole range.
DataField Flag(std::string key, std::string meaning, bool value) {
    DataField field;
    field.key = std::move(key);
    field.type = FieldType::Boolean;
    field.meaning = std::move(meaning);
    field.defaultJson = value ? "true" : "false";
    return field;
}

// A null `value` means that there is no default, and leaves the default text empty. `moving` asks
// for at least one entry above zero: {0, 500, 1000} meets it although the bound also lets single
// entries be 0, while {0, 0} does not.
DataField Speeds(std::string key, std::string meaning, const std::vector<float>* value, bool moving) {
    DataField field;
    field.key = std::move(key);
    field.type = FieldType::NumberList;
    field.meaning = std::move(meaning);
    field.unit = kSpeed;
    field.defaultJson = value ? ListText(*value) : "";
    field.bound = From0(kMaxSpeed);
    field.notEmpty = true;
    field.someAboveZero = moving;
    return field;
}

// Sets no default, so a caller whose field has one must fill in defaultJson, as the ease and the
// special templates do.
DataField Text(std::string key, std::string meaning) {
    DataField field;
    field.key = std::move(key);
    field.type = FieldType::Text;
    field.meaning = std::move(meaning);
    field.notEmpty = true;
    return field;
}

// Works on its own copy and returns it, so it can wrap a helper call. The current spelling stays
// in `key`, and the earlier one is kept next to it in oldKey.
DataField WithOldSpelling(DataField field, std::string oldKey) {
    field.oldKey = std::move(oldKey);
    return field;
}

Engine::DataKind MakeFields() {
    // Made with its default values and never changed; the entries below read their defaults from
    // it.
    const GameConfigAsset made;
    const Framework::GameConfig& base = made.framework;
    const GameConfig& racing = made.racing;
    Engine::DataKind kind;
    kind.id = "GameConfig";
    kind.title = "Racing configuration";
    kind.noun = "configuration";
    kind.description =
        "The tuning of a whole game: the shop's cars, the windows' animation, the interstitial pacing "
        "and every value of the chase. `Data/GameConfig1` is played; `--game-config` and the tuning "
        "panel switch to another. Every field is required but the two special templates. The three "
        "per-step lists (`straightMovementSpeeds`, `laneChangeSpeeds`, `fovs`) are indexed by the "
        "speed step and must have the same length; `maxCoinSpawnDistance` and "
        "`maxPowerUpSpawnDistance` must not be below their minimum.";
    // These are resource paths, in the same form as GameConfigAsset::source.
    kind.assets = {"Data/GameConfig1", "Data/GameConfig2", "Data/GameConfig3"};
    std::vector<DataField>& f = kind.fields;

    DataField avatars = Text("avatars", "the shop's cars in shop order, as resource paths");
    // Text has already set notEmpty, and changing the type keeps it, so the rule now applies to
    // the list.
    avatars.type = FieldType::TextList;
    f.push_back(avatars);
    f.push_back(Text("defaultAvatar", "the car a new player drives; one of `avatars`"));
    for (const char* key : {"specialMainMenuTemplate", "specialAvatarIcon"}) {
        // The key is turned into a std::string because == on two char pointers would compare
        // addresses, not letters.
        DataField special = Text(key, std::string(key) == "specialMainMenuTemplate"
                                          ? "scene template of a special offer on the main menu"
                                          : "scene template of the special car's icon in the shop");
        // Optional and nullable go together here: the key may be left out or given as null. These
        // two are the fields that the description exempts from being required.
        special.required = false;
        special.nullable = true;
        special.defaultJson = "null";
        f.push_back(special);
    }
    // A delay of 0 is permitted here, while the movement time below must be above it.
    f.push_back(Number("defaultDelayBetweenElements", "delay between the elements of a window as it opens",
                       kSeconds, base.defaultDelayBetweenElements, From0(kMaxShortTime)));
    f.push_back(Number("elementMovementTime", "time an element of a window takes to move in", kSeconds,
                       base.elementMovementTime, Above0(kMaxShortTime)));
    DataField ease = Text("ease", "easing curve of the windows' elements");
    // Casts each number from 0 to kEaseCount - 1 to an Ease, so the enum has to stay without gaps
    // and kEaseCount in step with it.
    for (int i = 0; i < Engine::kEaseCount; ++i)
        ease.names.emplace_back(Engine::EaseName(static_cast<Engine::Ease>(i)));
    ease.notEmpty = false;
    // The added quotes make the name a valid JSON string, as defaultJson holds JSON text and not
    // the bare value.
    ease.defaultJson = fmt::format("\"{}\"", Engine::EaseName(base.ease));
    f.push_back(ease);
    // Zero is within the range, so no run at all needs to lie between two ads.
    f.push_back(Integer("gameplayCountBeforeInterstitial", "runs between two interstitial ads", "runs",
                        base.gameplayCountBeforeInterstitial, From0(kMaxCount)));
    f.push_back(Flag("showInterstitialIfRewardedIsShown",
                     "whether an interstitial may follow a run in which a rewarded ad was watched",
                     base.showInterstitialIfRewardedIsShown));

    // The default list begins with 0, a standing step, which the bound permits; the later entries
    // satisfy the demand for one above zero.
    f.push_back(
        Speeds("straightMovementSpeeds",
               "forward speed of each speed step (index = step; the length is the number of steps and "
               "of gears shown); the police must beat the low steps and lose to the top one",
               &racing.straightMovementSpeeds, true));
    // Passes null because GameConfig::laneChangeSpeeds is an optional without an initial value, so
    // there is no list to show as the default.
    f.push_back(
        Speeds("laneChangeSpeeds", "sideways speed of a lane change at each speed step", nullptr, true));
    // Borrows the list helper and then replaces the unit and the bound, which are meant for
    // speeds. `moving` can be false because the new lower bound of 1 already keeps zero out of
    // each entry.
    DataField fovs =
        Speeds("fovs", "camera field of view at each speed step; entry 0 is also restored on a crash",
               &racing.fovs, false);
    fovs.unit = "degrees";
    fovs.bound = NumberBound{1, kMaxFieldOfView, false};
    f.push_back(fovs);
    f.push_back(Number("laneChangeSpeed", "shown and edited on the tuning panel only; no run reads it",
                       kSpeed, racing.laneChangeSpeed, From0(kMaxSpeed)));
    // Zero is excluded because with an approach rate of 0 the car would never get nearer to the
    // speed of its step.
    f.push_back(
        Number("accelerationSpeed",
               "rate at which the car's speed and lane-change speed approach those of the current step",
               kRate, racing.accelerationSpeed, Above0(kMaxRate)));
    f.push_back(Number("fovChangeSpeed", "rate at which the field of view approaches the current step's",
                       kRate, racing.fovChangeSpeed, Above0(kMaxRate)));
    // kMaxDistance serves here as a limit in pixels, not in world units, so a change to that
    // constant also moves the limit for swipes.
    f.push_back(WithOldSpelling(Number("swipeThreshold", "length of a swipe on a touch screen", "pixels",
                                       racing.swipeThreshold, From0(kMaxDistance)),
                                "swipeThresold"));
    // A plain ratio without a unit, hence the limit of 1 in place of one of the named constants.
    f.push_back(WithOldSpelling(Number("swipeDirectionThreshold", "how straight a swipe must be (0 to 1)", "",
                                       racing.swipeDirectionThreshold, From0(1)),
                                "swipeDirectionThresold"));
    // MoveVehicleOnStart picks one entry by index, so an entry that appears twice is drawn more
    // often. A zero entry is permitted and gives a standing group.
    f.push_back(
        Speeds("NPCVehicleSpeeds",
               "speeds from which each traffic group draws its own at random; the closer to the car's, "
               "the longer traffic stays in its way",
               &racing.NPCVehicleSpeeds, true));
    f.push_back(Number("gameEndTime", "time from a crash to the fail window", kSeconds, racing.gameEndTime,
                       Above0(kMaxShortTime)));
    f.push_back(Number("coinSpawnDistanceFromPlayer",
                       "distance ahead of the car at which coin groups are placed", kDistance,
                       racing.coinSpawnDistanceFromPlayer, From0(kMaxDistance)));
    // A bound covers one field by itself: a minimum of 200 with a maximum of 50 passes both. The
    // rule that ties the pair together is stated in kind.description, and the power-up gaps below
    // work the same way.
    f.push_back(Number("minCoinSpawnDistance", "shortest random gap between coin groups", kDistance,
                       racing.minCoinSpawnDistance, From0(kMaxDistance)));
    f.push_back(Number("maxCoinSpawnDistance", "longest random gap between coin groups", kDistance,
                       racing.maxCoinSpawnDistance, From0(kMaxDistance)));
    // Uses the long limit of 600 seconds, not the 60 of the animation and contact times.
    f.push_back(Number("maxMagnetTime", "how long the magnet power-up pulls coins", kSeconds,
                       racing.maxMagnetTime, Above0(kMaxLongTime)));
    f.push_back(Number("minPowerUpSpawnDistance", "shortest random gap between power-ups", kDistance,
                       racing.minPowerUpSpawnDistance, From0(kMaxDistance)));
    f.push_back(Number("maxPowerUpSpawnDistance", "longest random gap between power-ups", kDistance,
                       racing.maxPowerUpSpawnDistance, From0(kMaxDistance)));
    // Double::TurnOnPowerUp sends both flags along with doublingStarted, so they are read at the
    // moment the power-up starts.
    f.push_back(Flag("isDoublingCoins", "whether the doubler power-up doubles collected coins",
                     racing.isDoublingCoins));
    f.push_back(
        Flag("isDoublingScore", "whether the doubler power-up doubles the score", racing.isDoublingScore));
    // Must be above zero, since an interval of 0 points would put no score between two changes.
    f.push_back(WithOldSpelling(Integer("difficultyChangeInterval",
                                        "score points between two difficulty changes (denser traffic, "
                                        "barriers of the next level)",
                                        "points", racing.difficultyChangeInterval, Above0(kMaxCount)),
                                "diffcultyChangeInterval"));
    // A level rather than a count of things, so it has its own limit of 1000.
    f.push_back(Integer("difficultyFluctuationLowerLimit",
                        "lowest difficulty to which the difficulty falls back once it reached the top",
                        "level", racing.difficultyFluctuationLowerLimit, From0(1000)));
    // Read by both NPCVehicle and PoliceBarrier, and measured from their end points. With 0 they
    // are reported as soon as the end point is behind the camera.
    f.push_back(Number("despawnDistance",
                       "distance behind the camera at which traffic and barriers are removed", kDistance,
                       racing.despawnDistance, From0(kMaxDistance)));
    f.push_back(Number("timeBeforePoliceStarts", "time the police waits before it starts the chase", kSeconds,
                       racing.timeBeforePoliceStarts, Above0(kMaxLongTime)));
    f.push_back(Number("policeStartingSpeed", "police speed as the chase starts", kSpeed,
                       racing.policeStartingSpeed, From0(kMaxSpeed)));
    f.push_back(Number("policeFinalSpeed",
                       "police speed the chase approaches: above a step's speed, the police catches a car "
                       "that stays at that step",
                       kSpeed, racing.policeFinalSpeed, From0(kMaxSpeed)));
    // Unlike the car's two rates, this one may be 0.
    f.push_back(Number("policeAccelerationSpeed", "rate at which the police speed approaches its final speed",
                       kRate, racing.policeAccelerationSpeed, From0(kMaxRate)));
    f.push_back(Number("maxPoliceDistance", "farthest the police may fall behind the car", kDistance,
                       racing.maxPoliceDistance, Above0(kMaxDistance)));
    f.push_back(Number("policeLaneChangeDelay",
                       "time between a lane change of the car and the police following it", kSeconds,
                       racing.policeLaneChangeDelay, Above0(kMaxShortTime)));
    // Given in percent, so 15 means a cut of 15 in 100 and the limit is 100. The barrier chance
    // below is a fraction instead, with a limit of 1.
    f.push_back(Number("policeSlowDownPercentageOnLaneChange",
                       "cut of the police speed when the car changes lane to the left", "%",
                       racing.policeSlowDownPercentageOnLaneChange, From0(100)));
    f.push_back(Number("policeSlowDownPercentageOnAvatarSlowDown",
                       "cut of the police speed when the car shifts down a step", "%",
                       racing.policeSlowDownPercentageOnAvatarSlowDown, From0(100)));
    // RescaleVehicles applies this to the children of a group as it is enabled, so a group already
    // on the road keeps its old scale until it is enabled again.
    f.push_back(Number("vehicleScale", "scale of each vehicle of a traffic group", "", racing.vehicleScale,
                       Above0(100)));
    f.push_back(Number("policeFailTime", "time the car may touch the police car before the run fails",
                       kSeconds, racing.policeFailTime, Above0(kMaxShortTime)));
    // The default of 0.2 stands for one eligible placement in five on average.
    f.push_back(Number("policeBarrierSpawnChance",
                       "chance that an eligible placement becomes a police barrier", "",
                       racing.policeBarrierSpawnChance, From0(1)));
    // Counts from the start of the run, while the next field counts from the last barrier. With
    // the defaults, 10 groups come before the first barrier and 2 more before another may follow.
    f.push_back(Integer("numberOfSpawnedVehiclesNeededToStartPoliceBarrier",
                        "traffic groups placed in a run before barriers may appear", "groups",
                        racing.numberOfSpawnedVehiclesNeededToStartPoliceBarrier, From0(kMaxCount)));
    f.push_back(Integer("numberOfSpawnedVehiclesNeededToSpawnNextPoliceBarrier",
                        "traffic groups placed since the last barrier before the next may appear", "groups",
                        racing.numberOfSpawnedVehiclesNeededToSpawnNextPoliceBarrier, From0(kMaxCount)));
    f.push_back(Number("policeBarrierSpawnDistance",
                       "distance ahead of the last traffic group at which a barrier is placed", kDistance,
                       racing.policeBarrierSpawnDistance, From0(kMaxDistance)));
    return kind;
}

}  // namespace

const Engine::DataKind& GameConfigFields() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. Initialization of a local static runs once, even when several threads make the
    // first call together.
    static const Engine::DataKind fields = MakeFields();
    return fields;
}

}  // namespace Racing
