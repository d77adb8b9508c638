#include "tuning/ScreensTuning.h"

#include <algorithm>
#include <string>

#include "assets/AssetError.h"
#include "core/Scene.h"
#include "debug/Diagnostics.h"
#include "game/ActiveGameConfig.h"
#include "log/Console.h"
#include "run/RacingCoreGame.h"
#include "run/RacingGameConfig.h"
#include "scene/GameData.h"
#include "scene/UiFactory.h"
#include "tuning/SettingsManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace Racing {

namespace {

using Racing::SettingsManager;

constexpr float kRow = 27.0f;
constexpr float kTop = 370.0f;
const Engine::Vector2 kInputSize{96.0f, 24.0f};
// Inputs per array row: more than any configuration has entries (extra ones stay empty).
constexpr int kArrayInputs = 8;

// The panel's rows: two columns of a caption and its input.
struct Rows {
    Engine::SceneObject& panel;
    int next = 0;

    Engine::Vector2 Place() {
        const int column = next % 2;
        const int row = next / 2;
        ++next;
        return {column == 0 ? -130.0f : 125.0f, kTop - kRow * static_cast<float>(row)};
    }
    // A captioned input whose end of editing calls `setter`.
    Engine::Ref<Engine::InputField> Input(const std::string& caption, SettingsManager& settings,
                                          void (SettingsManager::*setter)()) {
        const Engine::Vector2 at = Place();
        MakeLabel(panel, caption + "Caption", caption, {at.x - 58.0f, at.y}, {130.0f, 24.0f}, 12.0f);
        Engine::InputField& input =
            MakeInputField(panel, caption + "Text", {at.x + 60.0f, at.y}, kInputSize, "");
        input.onEndEdit.AddListener(
            [ref = Engine::Ref<SettingsManager>(settings), setter](const std::string&) {
                if (SettingsManager* s = ref.Get()) (s->*setter)();
            });
        return input;
    }
    // A captioned row of `count` inputs, one per array entry.
    Engine::Ref<Engine::SceneObject> Array(const std::string& caption, int count, SettingsManager& settings,
                                           void (SettingsManager::*setter)()) {
        if (next % 2) ++next;  // a whole row
        const float y = kTop - kRow * static_cast<float>(next / 2);
        next += 2;
        MakeLabel(panel, caption + "Caption", caption, {-190.0f, y}, {120.0f, 24.0f}, 12.0f);
        Engine::SceneObject& container = MakeRect(panel, caption, {60.0f, y}, {380.0f, 24.0f});
        const float width = 380.0f / static_cast<float>(std::max(count, 1));
        for (int i = 0; i < count; ++i) {
            Engine::InputField& input = MakeInputField(
                container, caption + std::to_string(i),
                {-190.0f + width * (static_cast<float>(i) + 0.5f), 0.0f}, {width - 4.0f, 24.0f}, "");
            input.onEndEdit.AddListener(
                [ref = Engine::Ref<SettingsManager>(settings), setter](const std::string&) {
                    if (SettingsManager* s = ref.Get()) (s->*setter)();
                });
        }
        return container;
    }
};

Engine::Toggle& MakeToggle(Engine::SceneObject& parent, const std::string& name, const std::string& caption,
                           Engine::Vector2 at) {
    Engine::Image& box = MakeImage(parent, name, at, {200.0f, 26.0f}, Palette::Button);
    MakeLabel(box.object(), "Caption", caption, {10.0f, 0.0f}, {180.0f, 24.0f}, 13.0f);
    return box.object().AddComponent<Engine::Toggle>();
}

}  // namespace

SettingsManager& BuildTuningPanel(Engine::SceneObject& debugCanvas, Framework::ActiveGameConfig& activeConfig,
                                  Racing::RacingCoreGame* run, GameData& data) {
    Engine::Image& panelImage =
        MakeImage(debugCanvas, "TuningPanel", {0.0f, 0.0f}, {520.0f, 900.0f}, Palette::Backdrop);
    Engine::SceneObject& panel = panelImage.object();
    auto& settings = panel.AddComponent<SettingsManager>();
    settings.activeConfig = activeConfig;
    settings.coreGameController = run;
    MakeLabel(panel, "Title", "TUNING", {0.0f, 420.0f}, {300.0f, 40.0f}, 30.0f);

    // The configurations are loaded when a button asks for one: start-up reports a rejected one.
    const char* configs[] = {"Data/GameConfig1", "Data/GameConfig2", "Data/GameConfig3"};
    for (int i = 0; i < 3; ++i) {
        Engine::Button& button =
            MakeButton(panel, "ConfigButton" + std::to_string(i + 1), "CONFIG " + std::to_string(i + 1),
                       {-160.0f + 160.0f * static_cast<float>(i), -330.0f}, {150.0f, 50.0f}, Palette::Button);
        settings.configButtons.emplace_back(button);
        button.onClick.AddListener([ref = Engine::Ref<SettingsManager>(settings), &data,
                                    path = std::string(configs[i]),
                                    self = Engine::Ref<Engine::Button>(button)] {
            if (!ref || !self) return;
            try {
                ref->SetGameConfigOnClick(data.Config(path));
                ref->OnButtonClicked(*self);
            } catch (const Engine::AssetError& error) {
                Engine::Console::Warning(std::string(error.what()) + "; the configuration in force stays");
            }
        });
    }

    Rows rows{panel};
    settings.movementSpeeds =
        rows.Array("movementSpeeds", kArrayInputs, settings, &SettingsManager::SetSpeedsOnChange);
    settings.npcVehicleSpeeds =
        rows.Array("npcVehicleSpeeds", kArrayInputs, settings, &SettingsManager::SetNpcSpeedsOnChange);
    settings.fovs = rows.Array("fovs", kArrayInputs, settings, &SettingsManager::SetFovsOnChange);
    settings.laneChangeSpeedText =
        rows.Input("laneChangeSpeed", settings, &SettingsManager::SetLaneChangeSpeedOnChange);
    settings.accelerationSpeedText =
        rows.Input("accelerationSpeed", settings, &SettingsManager::SetAccelertionSpeedOnChange);
    settings.swipeThresholdText =
        rows.Input("swipeThresold", settings, &SettingsManager::SetSwipeThresholdOnChange);
    settings.swipeDirectionThresholdText =
        rows.Input("swipeDirectionThresold", settings, &SettingsManager::SetSwipeDirectionThresholdOnChange);
    settings.gameEndTimeText = rows.Input("gameEndTime", settings, &SettingsManager::SetGameEndTimeOnChange);
    settings.coinSpawnDistanceFromPlayerText = rows.Input(
        "coinSpawnDistanceFromPlayer", settings, &SettingsManager::SetCoinSpawnDistanceFromPlayerOnChange);
    settings.minCoinSpawnDistanceText =
        rows.Input("minCoinSpawnDistance", settings, &SettingsManager::SetMinCoinSpawnDistanceOnChange);
    settings.maxCoinSpawnDistanceText =
        rows.Input("maxCoinSpawnDistance", settings, &SettingsManager::SetMaxCoinSpawnDistanceOnChange);
    settings.fovChangeSpeedText =
        rows.Input("fovChangeSpeed", settings, &SettingsManager::SetFovChangeSpeedOnChange);
    settings.maxMagnetTimeText =
        rows.Input("maxMagnetTime", settings, &SettingsManager::SetMaxMagnetTimeOnChange);
    settings.minPowerUpSpawnDistanceText =
        rows.Input("minPowerUpSpawnDistance", settings, &SettingsManager::SetMinPowerUpSpawnDistanceOnChange);
    settings.maxPowerUpSpawnDistanceText =
        rows.Input("maxPowerUpSpawnDistance", settings, &SettingsManager::SetMaxPowerUpSpawnDistanceOnChange);
    settings.difficultyChangeIntervalText =
        rows.Input("difficultyChangeInterval", settings, &SettingsManager::SetDifficultyChangeInterval);
    settings.difficultyFluctuationLowerLimitText = rows.Input(
        "difficultyFluctuationLowerLimit", settings, &SettingsManager::SetDifficultyFluctuationLowerLimit);
    settings.timeBeforePoliceStartsText =
        rows.Input("timeBeforePoliceStarts", settings, &SettingsManager::SetTimeBeforePoliceStartsOnChange);
    settings.policeStartingSpeedText =
        rows.Input("policeStartingSpeed", settings, &SettingsManager::SetPoliceStartingSpeedOnChange);
    settings.policeFinalSpeedText =
        rows.Input("policeFinalSpeed", settings, &SettingsManager::SetPoliceFinalSpeedOnChange);
    settings.policeAccelerationSpeedText =
        rows.Input("policeAccelerationSpeed", settings, &SettingsManager::SetPoliceAccelerationSpeedOnChange);
    settings.maxPoliceDistanceText =
        rows.Input("maxPoliceDistance", settings, &SettingsManager::SetMaxPoliceDistanceOnChange);
    settings.policeLaneChangeDelayText =
        rows.Input("policeLaneChangeDelay", settings, &SettingsManager::SetPoliceLaneChangeDelayOnChange);
    settings.policeSlowDownPercentageOnLaneChangeText =
        rows.Input("policeSlowDownPercentageOnLaneChange", settings,
                   &SettingsManager::SetPoliceSlowDownPercentageOnLaneChange);
    settings.policeSlowDownPercentageOnAvatarSlowDownText =
        rows.Input("policeSlowDownPercentageOnAvatarSlowDown", settings,
                   &SettingsManager::SetPoliceSlowDownPercentageOnAvatarSlowDown);

    Engine::Toggle& doubleScore = MakeToggle(panel, "DoubleScoreToggle", "DOUBLE SCORE", {-110.0f, -260.0f});
    Engine::Toggle& doubleCoins = MakeToggle(panel, "DoubleCoinToggle", "DOUBLE COINS", {110.0f, -260.0f});
    doubleScore.onValueChanged.AddListener([ref = Engine::Ref<SettingsManager>(settings),
                                            toggle = Engine::Ref<Engine::Toggle>(doubleScore)](bool) {
        if (ref && toggle) ref->SetDoubleScoreOnChange(*toggle);
    });
    doubleCoins.onValueChanged.AddListener([ref = Engine::Ref<SettingsManager>(settings),
                                            toggle = Engine::Ref<Engine::Toggle>(doubleCoins)](bool) {
        if (ref && toggle) ref->SetDoubleCoinsOnChange(*toggle);
    });
    settings.doubleScoreToggle = doubleScore;
    settings.doubleCoinToggle = doubleCoins;

    MakeButton(panel, "TuningCloseButton", "CLOSE", {0.0f, -410.0f}, {200.0f, 56.0f}, Palette::Danger)
        .onClick.Bind(settings, &SettingsManager::CloseOnClick);
    panel.SetActive(false);

    MakeButton(debugCanvas, "TuningButton", "TUNE", {-176.0f, -462.0f}, {64.0f, 30.0f},
               {0.3f, 0.3f, 0.35f, 0.6f}, [ref = Engine::Ref<Engine::SceneObject>(panel)] {
                   if (Engine::SceneObject* p = ref.Get()) p->SetActive(!p->activeSelf());
               });

    Engine::Text& fps = MakeLabel(debugCanvas, "FpsText", "", {236.0f, 462.0f}, {60.0f, 28.0f}, 16.0f);
    fps.object().AddComponent<Framework::ShowFPS>().fpsText = fps;
    return settings;
}

DebugCanvasTools TuningPanelTools() {
    return [](Engine::SceneObject& debugCanvas, Framework::ActiveGameConfig& activeConfig,
              Racing::RacingCoreGame* run,
              GameData& data) { BuildTuningPanel(debugCanvas, activeConfig, run, data); };
}

}  // namespace Racing
