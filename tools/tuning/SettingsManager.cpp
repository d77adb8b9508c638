#include "tuning/SettingsManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "actors/PowerUp.h"
#include "assets/AssetDocument.h"
#include "assets/AssetError.h"
#include "config/RacingGameConfig.h"
#include "config/RacingGameConfigWriter.h"
#include "core/Scene.h"
#include "core/Text.h"
#include "game/ActiveGameConfig.h"
#include "log/Console.h"
#include "run/RacingCoreGame.h"
#include "scene/GameData.h"
#include "services/Services.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace Tools {

using Racing::GameConfig;
using Racing::GameConfigAsset;
using Racing::GameData;
using Racing::RacingCoreGame;
using Racing::WriteGameConfig;

namespace {

Engine::InputField* InputOf(Engine::SceneObject* container, int index) {
    Engine::SceneObject* child =
        container && index < container->ChildCount() ? container->GetChild(index) : nullptr;
    return child ? child->GetComponent<Engine::InputField>() : nullptr;
}

void Show(const Engine::Ref<Engine::InputField>& input, const std::string& text) {
    if (input) input->SetText(text);
}

}  // namespace

GameConfig* SettingsManager::Config() {
    RacingCoreGame* run = coreGameController.Get();
    GameConfig* config = run ? run->TunedConfig() : nullptr;
    if (!config) Engine::Console::Error("Tuning panel: no configuration in force");
    return config;
}

namespace {

// Reads the input with `parse` into `field`; a text that does not parse leaves the field as it
// was and reports a format error naming what the text is not (`kind`).
template <class T, class Parse>
bool ReadNumber(const Engine::Ref<Engine::InputField>& input, T& field, std::string_view name, Parse parse,
                std::string_view kind) {
    if (!input) return false;
    const std::optional<T> value = parse(input->text());
    if (!value) {
        Engine::Console::Warning("Tuning panel: format error: \"" + input->text() + "\" is not " +
                                 std::string(kind) + "; " + std::string(name) + " keeps " +
                                 Engine::ToText(field));
        return false;
    }
    field = *value;
    return true;
}

}  // namespace

bool SettingsManager::ReadFloat(const Engine::Ref<Engine::InputField>& input, float& field,
                                std::string_view name) {
    return ReadNumber(
        input, field, name, [](std::string_view text) { return Engine::ParseFloat(text); }, "a number");
}

bool SettingsManager::ReadInt(const Engine::Ref<Engine::InputField>& input, int& field,
                              std::string_view name) {
    return ReadNumber(
        input, field, name, [](std::string_view text) { return Engine::ParseInt(text); }, "a whole number");
}

void SettingsManager::ReadArray(const Engine::Ref<Engine::SceneObject>& container,
                                std::vector<float>& entries, std::string_view name) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Engine::InputField* input = InputOf(container.Get(), static_cast<int>(i));
        if (!input) {
            Engine::Console::Error("Tuning panel: no input for " + std::string(name) + "[" +
                                   std::to_string(i) + "]");
            return;
        }
        // The entries before a failing input are stored already; it and those after keep theirs.
        if (!ReadFloat(*input, entries[i], std::string(name) + "[" + std::to_string(i) + "]")) return;
    }
}

void SettingsManager::Start() {
    if (GameConfig* config = Config()) UpdateGameConfigUI(*config);
    if (configButtons.empty() || !configButtons[0]) {
        Engine::Console::Error("Tuning panel: no configuration buttons");
        return;
    }
    OnButtonClicked(*configButtons[0]);
}

void SettingsManager::SetGameConfigOnClick(GameConfigAsset& asset) {
    if (activeConfig) activeConfig->Change(&asset.framework);
    if (RacingCoreGame* run = coreGameController.Get()) run->UseConfig(asset.racing);
    UpdateGameConfigUI(asset.racing);
}

void SettingsManager::OnButtonClicked(Engine::Button& clickedButton) {
    const bool known =
        std::any_of(configButtons.begin(), configButtons.end(),
                    [&](const Engine::Ref<Engine::Button>& b) { return b.Get() == &clickedButton; });
    if (!known) return;
    for (const auto& button : configButtons)
        if (button) button->interactable = true;
    clickedButton.interactable = false;
}

void SettingsManager::UpdateGameConfigUI(GameConfig& gameConfig) {
    const auto fill = [](const Engine::Ref<Engine::SceneObject>& container,
                         const std::vector<float>& entries) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (Engine::InputField* input = InputOf(container.Get(), static_cast<int>(i)))
                input->SetText(Engine::ToText(entries[i]));
    };
    fill(movementSpeeds, gameConfig.straightMovementSpeeds);
    fill(npcVehicleSpeeds, gameConfig.NPCVehicleSpeeds);
    fill(fovs, gameConfig.fovs);

    using Engine::ToText;
    Show(laneChangeSpeedText, ToText(gameConfig.laneChangeSpeed));
    Show(accelerationSpeedText, ToText(gameConfig.accelerationSpeed));
    Show(gameEndTimeText, ToText(gameConfig.gameEndTime));
    Show(coinSpawnDistanceFromPlayerText, ToText(gameConfig.coinSpawnDistanceFromPlayer));
    Show(minCoinSpawnDistanceText, ToText(gameConfig.minCoinSpawnDistance));
    Show(maxCoinSpawnDistanceText, ToText(gameConfig.maxCoinSpawnDistance));
    Show(fovChangeSpeedText, ToText(gameConfig.fovChangeSpeed));
    Show(minPowerUpSpawnDistanceText, ToText(gameConfig.minPowerUpSpawnDistance));
    Show(maxPowerUpSpawnDistanceText, ToText(gameConfig.maxPowerUpSpawnDistance));
    Show(difficultyChangeIntervalText, ToText(gameConfig.difficultyChangeInterval));
    Show(difficultyFluctuationLowerLimitText, ToText(gameConfig.difficultyFluctuationLowerLimit));
    Show(timeBeforePoliceStartsText, ToText(gameConfig.timeBeforePoliceStarts));
    Show(policeStartingSpeedText, ToText(gameConfig.policeStartingSpeed));
    Show(policeFinalSpeedText, ToText(gameConfig.policeFinalSpeed));
    Show(policeAccelerationSpeedText, ToText(gameConfig.policeAccelerationSpeed));
    Show(maxPoliceDistanceText, ToText(gameConfig.maxPoliceDistance));
    Show(policeLaneChangeDelayText, ToText(gameConfig.policeLaneChangeDelay));
    Show(policeSlowDownPercentageOnAvatarSlowDownText,
         ToText(gameConfig.policeSlowDownPercentageOnAvatarSlowDown));
    Show(policeSlowDownPercentageOnLaneChangeText, ToText(gameConfig.policeSlowDownPercentageOnLaneChange));

    // The copies read the configuration in force (which is gameConfig in every call).
    Show(swipeThresholdText, ToText(gameConfig.swipeThreshold));
    Show(swipeDirectionThresholdText, ToText(gameConfig.swipeDirectionThreshold));
    CopySwipeThresholds();
    Show(maxMagnetTimeText, ToText(gameConfig.maxMagnetTime));
    CopyMagnetTime();

    if (doubleScoreToggle) doubleScoreToggle->SetIsOnWithoutNotify(gameConfig.isDoublingScore);
    if (doubleCoinToggle) doubleCoinToggle->SetIsOnWithoutNotify(gameConfig.isDoublingCoins);
}

void SettingsManager::CopySwipeThresholds() {
    RacingCoreGame* run = coreGameController.Get();
    const GameConfig* config = run ? run->Config() : nullptr;
    if (!config || !run) return;
    run->SetSwipeThresholds(config->swipeThreshold, config->swipeDirectionThreshold);
}

void SettingsManager::CopyMagnetTime() {
    RacingCoreGame* run = coreGameController.Get();
    const GameConfig* config = run ? run->Config() : nullptr;
    if (config && run && run->parts.magnet) run->parts.magnet->BaseTimer(config->maxMagnetTime);
}

#define VANTOREL_FLOAT_SETTER(Setter, input, field)                                 \
    void SettingsManager::Setter() {                                                \
        if (GameConfig* config = Config()) ReadFloat(input, config->field, #field); \
    }

VANTOREL_FLOAT_SETTER(SetLaneChangeSpeedOnChange, laneChangeSpeedText, laneChangeSpeed)
VANTOREL_FLOAT_SETTER(SetAccelertionSpeedOnChange, accelerationSpeedText, accelerationSpeed)
VANTOREL_FLOAT_SETTER(SetGameEndTimeOnChange, gameEndTimeText, gameEndTime)
VANTOREL_FLOAT_SETTER(SetCoinSpawnDistanceFromPlayerOnChange, coinSpawnDistanceFromPlayerText,
                      coinSpawnDistanceFromPlayer)
VANTOREL_FLOAT_SETTER(SetMinCoinSpawnDistanceOnChange, minCoinSpawnDistanceText, minCoinSpawnDistance)
VANTOREL_FLOAT_SETTER(SetMaxCoinSpawnDistanceOnChange, maxCoinSpawnDistanceText, maxCoinSpawnDistance)
VANTOREL_FLOAT_SETTER(SetFovChangeSpeedOnChange, fovChangeSpeedText, fovChangeSpeed)
VANTOREL_FLOAT_SETTER(SetMinPowerUpSpawnDistanceOnChange, minPowerUpSpawnDistanceText,
                      minPowerUpSpawnDistance)
VANTOREL_FLOAT_SETTER(SetMaxPowerUpSpawnDistanceOnChange, maxPowerUpSpawnDistanceText,
                      maxPowerUpSpawnDistance)
VANTOREL_FLOAT_SETTER(SetTimeBeforePoliceStartsOnChange, timeBeforePoliceStartsText, timeBeforePoliceStarts)
VANTOREL_FLOAT_SETTER(SetPoliceStartingSpeedOnChange, policeStartingSpeedText, policeStartingSpeed)
VANTOREL_FLOAT_SETTER(SetPoliceFinalSpeedOnChange, policeFinalSpeedText, policeFinalSpeed)
VANTOREL_FLOAT_SETTER(SetPoliceAccelerationSpeedOnChange, policeAccelerationSpeedText,
                      policeAccelerationSpeed)
VANTOREL_FLOAT_SETTER(SetMaxPoliceDistanceOnChange, maxPoliceDistanceText, maxPoliceDistance)
VANTOREL_FLOAT_SETTER(SetPoliceLaneChangeDelayOnChange, policeLaneChangeDelayText, policeLaneChangeDelay)
VANTOREL_FLOAT_SETTER(SetPoliceSlowDownPercentageOnLaneChange, policeSlowDownPercentageOnLaneChangeText,
                      policeSlowDownPercentageOnLaneChange)
VANTOREL_FLOAT_SETTER(SetPoliceSlowDownPercentageOnAvatarSlowDown,
                      policeSlowDownPercentageOnAvatarSlowDownText, policeSlowDownPercentageOnAvatarSlowDown)

#undef VANTOREL_FLOAT_SETTER

void SettingsManager::SetSwipeThresholdOnChange() {
    if (GameConfig* config = Config();
        config && ReadFloat(swipeThresholdText, config->swipeThreshold, "swipeThresold"))
        CopySwipeThresholds();
}

void SettingsManager::SetSwipeDirectionThresholdOnChange() {
    if (GameConfig* config = Config();
        config &&
        ReadFloat(swipeDirectionThresholdText, config->swipeDirectionThreshold, "swipeDirectionThresold"))
        CopySwipeThresholds();
}

void SettingsManager::SetMaxMagnetTimeOnChange() {
    if (GameConfig* config = Config();
        config && ReadFloat(maxMagnetTimeText, config->maxMagnetTime, "maxMagnetTime"))
        CopyMagnetTime();
}

void SettingsManager::SetDifficultyChangeInterval() {
    if (GameConfig* config = Config())
        ReadInt(difficultyChangeIntervalText, config->difficultyChangeInterval, "diffcultyChangeInterval");
}

void SettingsManager::SetDifficultyFluctuationLowerLimit() {
    if (GameConfig* config = Config())
        ReadInt(difficultyFluctuationLowerLimitText, config->difficultyFluctuationLowerLimit,
                "difficultyFluctuationLowerLimit");
}

void SettingsManager::SetSpeedsOnChange() {
    if (GameConfig* config = Config())
        ReadArray(movementSpeeds, config->straightMovementSpeeds, "straightMovementSpeeds");
}

void SettingsManager::SetNpcSpeedsOnChange() {
    if (GameConfig* config = Config())
        ReadArray(npcVehicleSpeeds, config->NPCVehicleSpeeds, "NPCVehicleSpeeds");
}

void SettingsManager::SetFovsOnChange() {
    if (GameConfig* config = Config()) ReadArray(fovs, config->fovs, "fovs");
}

void SettingsManager::SetDoubleScoreOnChange(Engine::Toggle& toggle) {
    if (GameConfig* config = Config()) config->isDoublingScore = toggle.isOn();
}

void SettingsManager::SetDoubleCoinsOnChange(Engine::Toggle& toggle) {
    if (GameConfig* config = Config()) config->isDoublingCoins = toggle.isOn();
}

void SettingsManager::CloseOnClick() {
    object().SetActive(false);
}

GameConfigAsset* SettingsManager::AssetInForce() {
    RacingCoreGame* run = coreGameController.Get();
    return data && run ? data->FindConfig(run->TunedConfig()) : nullptr;
}

void SettingsManager::Status(const std::string& text, bool failed) {
    if (statusText) statusText->text = text;
    if (failed)
        Engine::Console::Error("Tuning panel: " + text);
    else
        Engine::Console::Info("Tuning panel: " + text);
}

namespace {

std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Engine::AssetError(file.string(), "", "cannot be read");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Written beside the target and renamed over it, so that a failed write leaves the old file.
void WriteWhole(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) throw Engine::AssetError(file.string(), "", "cannot be written");
    }
    std::error_code error;
    std::filesystem::rename(part, file, error);
    if (error) {
        std::filesystem::remove(part, error);
        throw Engine::AssetError(file.string(), "", "cannot be written");
    }
}

}  // namespace

void SettingsManager::SaveOnClick() {
    GameConfigAsset* asset = AssetInForce();
    if (!asset) {
        Status("nothing saved: the configuration in force has no file", true);
        return;
    }
    const std::filesystem::path source = data->ConfigFile(asset->source);
    std::filesystem::path target = source;
    if (!saveOverAsset) {
        const std::filesystem::path& folder = scene().services().DataFolderPath();
        if (folder.empty()) {
            Status("nothing saved: this game has no data folder (give --data-dir)", true);
            return;
        }
        target = folder / (asset->framework.assetName + ".json");
    }
    try {
        const std::string text = WriteGameConfig(ReadWhole(source), source.string(), asset->framework,
                                                 asset->racing, saveOverAsset);
        // What is written must load again: a value the loader refuses is refused here.
        data->ReadConfigText(text, target.string());
        if (saveOverAsset) {
            std::error_code error;
            std::filesystem::copy_file(source, source.string() + ".bak",
                                       std::filesystem::copy_options::overwrite_existing, error);
            if (error)
                throw Engine::AssetError(source.string() + ".bak", "",
                                         "cannot be written (" + error.message() + ")");
        }
        WriteWhole(target, text);
        Status("saved " + asset->framework.assetName + " to " + target.string(), false);
    } catch (const Engine::AssetError& error) {
        Status(std::string("nothing saved: ") + error.what(), true);
    }
}

void SettingsManager::ResetOnClick() {
    GameConfigAsset* asset = AssetInForce();
    if (!asset) {
        Status("nothing to reset: the configuration in force has no file", true);
        return;
    }
    try {
        data->ReloadConfig(*asset);
        UpdateGameConfigUI(asset->racing);
        Status("reset to " + data->ConfigFile(asset->source).string(), false);
    } catch (const Engine::AssetError& error) {
        Status(std::string("not reset: ") + error.what(), true);
    }
}

}  // namespace Tools
