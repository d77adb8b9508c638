#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Engine {
class Button;
class InputField;
class Text;
class Toggle;
}  // namespace Engine

namespace Framework {
class ActiveGameConfig;
}

namespace Racing {
class GameConfig;
struct GameConfigAsset;
class GameData;
class RacingCoreGame;
}  // namespace Racing

namespace Tools {

// The tuning panel: shows the racing configuration in force in editable inputs, switches between
// configuration assets with a row of buttons, and writes every edit straight into the
// configuration in force (in memory only). The swipe thresholds and the magnet's duration are
// also copied to the swipe manager and the magnet, which keep their own copies.
class SettingsManager : public Engine::ComponentOf<SettingsManager> {
public:
    Engine::Ref<Framework::ActiveGameConfig> activeConfig;  // the configuration in force
    Engine::Ref<Racing::RacingCoreGame> coreGameController;
    // Containers whose direct children are the inputs of the array entries, child i for entry i.
    Engine::Ref<Engine::SceneObject> movementSpeeds;
    Engine::Ref<Engine::SceneObject> npcVehicleSpeeds;
    Engine::Ref<Engine::SceneObject> fovs;
    Engine::Ref<Engine::InputField> laneChangeSpeedText;
    Engine::Ref<Engine::InputField> accelerationSpeedText;
    Engine::Ref<Engine::InputField> swipeThresholdText;
    Engine::Ref<Engine::InputField> swipeDirectionThresholdText;
    Engine::Ref<Engine::InputField> gameEndTimeText;
    Engine::Ref<Engine::InputField> coinSpawnDistanceFromPlayerText;
    Engine::Ref<Engine::InputField> minCoinSpawnDistanceText;
    Engine::Ref<Engine::InputField> maxCoinSpawnDistanceText;
    Engine::Ref<Engine::InputField> fovChangeSpeedText;
    Engine::Ref<Engine::InputField> maxMagnetTimeText;
    Engine::Ref<Engine::InputField> minPowerUpSpawnDistanceText;
    Engine::Ref<Engine::InputField> maxPowerUpSpawnDistanceText;
    Engine::Ref<Engine::InputField> difficultyChangeIntervalText;
    Engine::Ref<Engine::InputField> difficultyFluctuationLowerLimitText;
    Engine::Ref<Engine::InputField> timeBeforePoliceStartsText;
    Engine::Ref<Engine::InputField> policeStartingSpeedText;
    Engine::Ref<Engine::InputField> policeFinalSpeedText;
    Engine::Ref<Engine::InputField> policeAccelerationSpeedText;
    Engine::Ref<Engine::InputField> maxPoliceDistanceText;
    Engine::Ref<Engine::InputField> policeLaneChangeDelayText;
    Engine::Ref<Engine::InputField> policeSlowDownPercentageOnLaneChangeText;
    Engine::Ref<Engine::InputField> policeSlowDownPercentageOnAvatarSlowDownText;
    std::vector<Engine::Ref<Engine::Button>> configButtons;
    Engine::Ref<Engine::Toggle> doubleScoreToggle;
    Engine::Ref<Engine::Toggle> doubleCoinToggle;
    // Where the configurations are kept and their files found (it outlives the scene).
    Racing::GameData* data = nullptr;
    // SAVE writes over the configuration's own file (after a backup) rather than a copy in the
    // data folder.
    bool saveOverAsset = false;
    Engine::Ref<Engine::Text> statusText;  // what SAVE and RESET did

    void Start() override;

    // Plays on the asset's configuration from now on and shows its values.
    void SetGameConfigOnClick(Racing::GameConfigAsset& asset);
    void OnButtonClicked(Engine::Button& clickedButton);

    void SetSpeedsOnChange();
    void SetNpcSpeedsOnChange();
    void SetFovsOnChange();
    void SetLaneChangeSpeedOnChange();
    void SetAccelertionSpeedOnChange();
    void SetSwipeThresholdOnChange();
    void SetSwipeDirectionThresholdOnChange();
    void SetGameEndTimeOnChange();
    void SetCoinSpawnDistanceFromPlayerOnChange();
    void SetMinCoinSpawnDistanceOnChange();
    void SetMaxCoinSpawnDistanceOnChange();
    void SetFovChangeSpeedOnChange();
    void SetMaxMagnetTimeOnChange();
    void SetMinPowerUpSpawnDistanceOnChange();
    void SetMaxPowerUpSpawnDistanceOnChange();
    void SetDifficultyChangeInterval();
    void SetDifficultyFluctuationLowerLimit();
    void SetTimeBeforePoliceStartsOnChange();
    void SetPoliceStartingSpeedOnChange();
    void SetPoliceFinalSpeedOnChange();
    void SetPoliceAccelerationSpeedOnChange();
    void SetMaxPoliceDistanceOnChange();
    void SetPoliceLaneChangeDelayOnChange();
    void SetPoliceSlowDownPercentageOnLaneChange();
    void SetPoliceSlowDownPercentageOnAvatarSlowDown();
    void SetDoubleScoreOnChange(Engine::Toggle& toggle);
    void SetDoubleCoinsOnChange(Engine::Toggle& toggle);
    void CloseOnClick();
    // Writes the values in force as a configuration file, in the format and key order of the
    // file they came from: "<data folder>/<name>.json" (which --game-config loads), or over that
    // file itself with `saveOverAsset` (the old one kept as "<file>.bak"). Values that the file
    // could not be loaded with are refused and nothing is written.
    void SaveOnClick();
    // Reads the configuration in force back from its file, dropping the edits since.
    void ResetOnClick();

private:
    void UpdateGameConfigUI(Racing::GameConfig& gameConfig);
    Racing::GameConfig* Config();
    // Reads the input into `field`; a text that is no number is reported and leaves it as it was.
    bool ReadFloat(const Engine::Ref<Engine::InputField>& input, float& field, std::string_view name);
    bool ReadInt(const Engine::Ref<Engine::InputField>& input, int& field, std::string_view name);
    void ReadArray(const Engine::Ref<Engine::SceneObject>& container, std::vector<float>& entries,
                   std::string_view name);
    void CopySwipeThresholds();
    void CopyMagnetTime();
    Racing::GameConfigAsset* AssetInForce();
    // Shows `text` under the form and logs it (an error when `failed`).
    void Status(const std::string& text, bool failed);
};

}  // namespace Tools
