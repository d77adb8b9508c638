/*
 * Turns a configuration asset into a GameConfigAsset, which holds the framework's half and the
 * racing half side by side. Both loaders get a document, pass its root to the three-argument
 * ReadGameConfig and then set the asset name, which the reading itself leaves alone. The
 * four-argument overload does the work: it checks the whole table, then copies field by field
 * through ConfigValues and tests the rules between fields once the values they need are read. A
 * refusal leaves by exception, so the half-filled asset is freed by its unique_ptr and no caller
 * sees it.
 */
#include "config/RacingGameConfigLoader.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>

#include "assets/AssetFolder.h"
#include "assets/AssetReader.h"
#include "assets/DataFields.h"
#include "config/RacingGameConfigFields.h"
#include "tween/Ease.h"

namespace Racing {

namespace {

using Engine::AssetReader;

// The values of one configuration asset, read after the asset passed its field table's check, by
// the names the code knows them under and the keys the table gives them in the file.
class ConfigValues {
public:
    // Both arguments are kept by reference, so the reader and the table must outlive this object.
    ConfigValues(const AssetReader& root, const Engine::DataKind& fields) : root_(root), fields_(fields) {}

    // Each getter, and Fail too, goes through here: the code's name finds the table entry and
    // SpeltKey gives the key to ask the file for. Error messages therefore quote a field by that
    // key, not by the code's name.
    std::string_view Key(std::string_view name) const { return Engine::SpeltKey(root_, fields_.Field(name)); }
    float Float(std::string_view name) const { return root_.Float(Key(name)); }
    int Int(std::string_view name) const { return root_.Int(Key(name)); }
    bool Bool(std::string_view name) const { return root_.Bool(Key(name)); }
    std::string String(std::string_view name) const { return root_.String(Key(name)); }
    std::vector<float> Floats(std::string_view name) const { return root_.FloatArray(Key(name)); }
    // OptionalTemplate relies on this being false for a field that is given as null.
    bool Has(std::string_view name) const { return root_.Has(Key(name)); }
    [[noreturn]] void Fail(std::string_view name, std::string_view problem) const {
        root_.Fail(Key(name), problem);
    }

    // A maximum that must not be below its minimum.
    void NotBelow(std::string_view maxName, float max, std::string_view minName, float min) const {
        // Equal values pass, so a minimum and maximum of 5 are accepted as a fixed gap, while a
        // maximum of 4 against a minimum of 5 is refused.
        if (max < min)
            Fail(maxName, fmt::format("must not be below {} ({}), found {}", Key(minName),
                                      Engine::NumberText(min), Engine::NumberText(max)));
    }

private:
    const AssetReader& root_;
    const Engine::DataKind& fields_;
};

// Keeps "none wanted" apart from "not found": only a field without a value gives an empty
// reference, while a name that leads to no template is refused.
Engine::Ref<Engine::SceneObject> OptionalTemplate(const ConfigValues& values, std::string_view name,
                                                  const Framework::TemplateLookup& findTemplate) {
    if (!values.Has(name)) return {};  // null: no such element
    const std::string templateName = values.String(name);
    // An empty lookup is not called but counts as finding nothing, so a caller without templates
    // can still load a file that names none.
    Engine::SceneObject* found = findTemplate ? findTemplate(templateName) : nullptr;
    if (!found) values.Fail(name, "no scene template named \"" + templateName + "\"");
    return found;
}

}  // namespace

std::unique_ptr<GameConfigAsset> ReadGameConfig(const AssetReader& root,
                                                Framework::ResourceCatalogue& resources,
                                                const Framework::TemplateLookup& findTemplate,
                                                const Engine::DataKind& fields) {
    // Has to come before the first read: the code below tests only what spans several fields or
    // needs a lookup, and leaves types, bounds and missing keys to this check.
    Engine::CheckFields(root, fields);
    const ConfigValues values(root, fields);
    auto asset = std::make_unique<GameConfigAsset>();
    // Both pointers lead into the asset, so filling them fills the object that is returned at the
    // end.
    Framework::GameConfig* base = &asset->framework;
    GameConfig* config = &asset->racing;

    const AssetReader avatars = root.Array(values.Key("avatars"));
    for (int i = 0; i < avatars.Size(); ++i) {
        Framework::Avatar& avatar = resources.ResolveAvatar(avatars.Element(i));
        // Compared by address, so two entries are the same avatar when the catalogue resolves them
        // to the same object. The error is raised on the second entry, which points the reader at
        // the repeated line rather than at the whole list.
        if (std::find(base->avatars.begin(), base->avatars.end(), &avatar) != base->avatars.end())
            avatars.Element(i).Fail("lists the same avatar twice");
        base->avatars.push_back(&avatar);
    }
    base->defaultAvatar = &resources.ResolveAvatar(root, values.Key("defaultAvatar"));
    // Needs the full list, so it follows the loop. It also compares addresses and so counts on the
    // catalogue giving the same object for the same path each time. An empty list cannot pass
    // here, whatever the default is.
    if (std::find(base->avatars.begin(), base->avatars.end(), base->defaultAvatar) == base->avatars.end())
        values.Fail("defaultAvatar",
                    "must be one of the avatars, found \"" + values.String("defaultAvatar") + "\"");
    base->specialMainMenuTemplate = OptionalTemplate(values, "specialMainMenuTemplate", findTemplate);
    base->specialAvatarIcon = OptionalTemplate(values, "specialAvatarIcon", findTemplate);
    base->defaultDelayBetweenElements = values.Float("defaultDelayBetweenElements");
    base->elementMovementTime = values.Float("elementMovementTime");
    // The table lists the known curves; a changed table may know more names than the engine.
    const std::optional<Engine::Ease> curve = Engine::EaseFromName(values.String("ease"));
    if (!curve) values.Fail("ease", "no easing curve named \"" + values.String("ease") + "\"");
    // Fail does not return, so the optional holds a value by the time it is dereferenced.
    base->ease = *curve;
    base->gameplayCountBeforeInterstitial = values.Int("gameplayCountBeforeInterstitial");
    base->showInterstitialIfRewardedIsShown = values.Bool("showInterstitialIfRewardedIsShown");

    // The three per-step arrays share the speed-step index.
    config->straightMovementSpeeds = values.Floats("straightMovementSpeeds");
    // The first array sets the length for the other two: with 5 movement speeds, 4 fovs are
    // refused, and the message names fovs as the field at fault.
    const std::size_t steps = config->straightMovementSpeeds.size();
    config->laneChangeSpeeds = values.Floats("laneChangeSpeeds");
    config->fovs = values.Floats("fovs");
    const auto sameLength = [&](std::string_view name, std::size_t size) {
        if (size != steps)
            values.Fail(name,
                        fmt::format("must have one value per speed step ({}, as {} has), found {} values",
                                    steps, values.Key("straightMovementSpeeds"), size));
    };
    // The arrow is needed because laneChangeSpeeds may be unset in a GameConfig. After the
    // assignment above it holds a value, even if the array is empty.
    sameLength("laneChangeSpeeds", config->laneChangeSpeeds->size());
    sameLength("fovs", config->fovs.size());

    config->laneChangeSpeed = values.Float("laneChangeSpeed");
    config->accelerationSpeed = values.Float("accelerationSpeed");
    config->fovChangeSpeed = values.Float("fovChangeSpeed");
    config->swipeThreshold = values.Float("swipeThreshold");
    config->swipeDirectionThreshold = values.Float("swipeDirectionThreshold");
    // Not one of the per-step arrays, so its length is not compared with the number of speed
    // steps.
    config->NPCVehicleSpeeds = values.Floats("NPCVehicleSpeeds");
    config->gameEndTime = values.Float("gameEndTime");
    config->coinSpawnDistanceFromPlayer = values.Float("coinSpawnDistanceFromPlayer");
    config->minCoinSpawnDistance = values.Float("minCoinSpawnDistance");
    config->maxCoinSpawnDistance = values.Float("maxCoinSpawnDistance");
    // Stands after both reads because it compares the stored values. The error is reported on the
    // maximum and quotes the minimum's key and value beside it.
    values.NotBelow("maxCoinSpawnDistance", config->maxCoinSpawnDistance, "minCoinSpawnDistance",
                    config->minCoinSpawnDistance);
    config->maxMagnetTime = values.Float("maxMagnetTime");
    config->minPowerUpSpawnDistance = values.Float("minPowerUpSpawnDistance");
    config->maxPowerUpSpawnDistance = values.Float("maxPowerUpSpawnDistance");
    values.NotBelow("maxPowerUpSpawnDistance", config->maxPowerUpSpawnDistance, "minPowerUpSpawnDistance",
                    config->minPowerUpSpawnDistance);
    // From here on the values are copied as the table check passed them, with no further rule
    // between them in this function.
    config->isDoublingCoins = values.Bool("isDoublingCoins");
    config->isDoublingScore = values.Bool("isDoublingScore");
    config->difficultyChangeInterval = values.Int("difficultyChangeInterval");
    config->difficultyFluctuationLowerLimit = values.Int("difficultyFluctuationLowerLimit");
    config->despawnDistance = values.Float("despawnDistance");
    config->timeBeforePoliceStarts = values.Float("timeBeforePoliceStarts");
    config->policeStartingSpeed = values.Float("policeStartingSpeed");
    config->policeFinalSpeed = values.Float("policeFinalSpeed");
    config->policeAccelerationSpeed = values.Float("policeAccelerationSpeed");
    config->maxPoliceDistance = values.Float("maxPoliceDistance");
    config->policeLaneChangeDelay = values.Float("policeLaneChangeDelay");
    config->policeSlowDownPercentageOnLaneChange = values.Float("policeSlowDownPercentageOnLaneChange");
    config->policeSlowDownPercentageOnAvatarSlowDown =
        values.Float("policeSlowDownPercentageOnAvatarSlowDown");
    config->vehicleScale = values.Float("vehicleScale");
    config->policeFailTime = values.Float("policeFailTime");
    config->policeBarrierSpawnChance = values.Float("policeBarrierSpawnChance");
    config->numberOfSpawnedVehiclesNeededToStartPoliceBarrier =
        values.Int("numberOfSpawnedVehiclesNeededToStartPoliceBarrier");
    config->numberOfSpawnedVehiclesNeededToSpawnNextPoliceBarrier =
        values.Int("numberOfSpawnedVehiclesNeededToSpawnNextPoliceBarrier");
    config->policeBarrierSpawnDistance = values.Float("policeBarrierSpawnDistance");
    return asset;
}

std::unique_ptr<GameConfigAsset> ReadGameConfig(const AssetReader& root,
                                                Framework::ResourceCatalogue& resources,
                                                const Framework::TemplateLookup& findTemplate) {
    // Uses the same table in which the writer looks up its keys, so loading and saving agree on
    // names and spellings.
    return ReadGameConfig(root, resources, findTemplate, GameConfigFields());
}

std::unique_ptr<GameConfigAsset> LoadGameConfigFile(const std::filesystem::path& file,
                                                    Framework::ResourceCatalogue& resources,
                                                    const Framework::TemplateLookup& findTemplate) {
    const Engine::AssetDocument document = Engine::LoadAssetFile(file);
    std::unique_ptr<GameConfigAsset> asset = ReadGameConfig(document.Root(), resources, findTemplate);
    // Only the last extension is dropped: "GameConfig1.json" gives "GameConfig1", and
    // "fast.v2.json" gives "fast.v2".
    asset->framework.assetName = file.stem().string();
    return asset;
}

std::unique_ptr<GameConfigAsset> LoadGameConfig(std::string_view resourcePath,
                                                Framework::ResourceCatalogue& resources,
                                                const Framework::TemplateLookup& findTemplate) {
    const Engine::AssetDocument document = resources.Assets().Load(resourcePath);
    std::unique_ptr<GameConfigAsset> asset = ReadGameConfig(document.Root(), resources, findTemplate);
    // The name is what follows the last slash: "Data/GameConfig1" gives "GameConfig1", and a path
    // without a slash is the name as a whole. No extension is removed here, unlike in
    // LoadGameConfigFile.
    const std::size_t slash = resourcePath.rfind('/');
    asset->framework.assetName =
        std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1));
    return asset;
}

}  // namespace Racing
