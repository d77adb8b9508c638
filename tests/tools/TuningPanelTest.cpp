// The tuning panel: its reading of numbers, and on the real scene its first fill, edits written
// into the configuration in force, failures, and switching configurations.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "actors/PowerUp.h"
#include "config/RacingGameConfig.h"
#include "config/RacingGameConfigFields.h"
#include "core/Scene.h"
#include "log/Console.h"
#include "run/RacingCoreGame.h"
#include "scene/Game.h"
#include "store/MemoryStore.h"
#include "tuning/ScreensTuning.h"
#include "tuning/SettingsManager.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

using Tools::SettingsManager;

namespace {

class TuningPanelTest : public ::testing::Test {
protected:
    TuningPanelTest() : game(store, {.debugTools = Tools::TuningPanelTools()}) {
        Engine::Console::SetStderrEnabled(false);
        EXPECT_TRUE(game.Start());
        game.RunSeconds(1.0f);
        EXPECT_TRUE(game.scene().eventSystem().ClickButtonNamed("TuningButton"));
        game.scene().Tick(Racing::Game::kFrameTime);  // the first showing fills the panel
        Engine::SceneObject* object = game.scene().Find("TuningPanel");
        EXPECT_NE(object, nullptr);
        panel = object->GetComponent<SettingsManager>();
    }
    ~TuningPanelTest() override { Engine::Console::SetStderrEnabled(true); }

    // Looked up anew on each call, so after a switch it yields the new configuration; a reference
    // kept from earlier still names the old one.
    Racing::GameConfig& config() { return *game.parts().racing.coreGame->TunedConfig(); }
    Racing::RacingCoreGame& run() { return *game.parts().racing.coreGame; }
    // Child i of the container is the input for element i of the array.
    Engine::InputField& Entry(const Engine::Ref<Engine::SceneObject>& container, int i) {
        return *container->GetChild(i)->GetComponent<Engine::InputField>();
    }

    // Declared before the game, which is constructed with it: members are built in this order and
    // destroyed in reverse.
    Engine::MemoryStore store;
    Racing::Game game;
    SettingsManager* panel = nullptr;
};

}  // namespace

TEST_F(TuningPanelTest, TheFirstShowingFillsTheFormAndTheCopies) {
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Number("laneChangeSpeed")->text(), "10");
    EXPECT_EQ(panel->Number("accelerationSpeed")->text(), "2.5");
    EXPECT_EQ(panel->Number("difficultyChangeInterval")->text(), "500");
    EXPECT_EQ(Entry(panel->List("straightMovementSpeeds"), 0).text(), "12");
    EXPECT_EQ(Entry(panel->List("straightMovementSpeeds"), 4).text(), "44");
    EXPECT_EQ(Entry(panel->List("straightMovementSpeeds"), 5).text(), "");  // beyond the array: untouched
    EXPECT_EQ(panel->doubleScoreToggle->isOn(), config().isDoublingScore);
    EXPECT_FALSE(panel->configButtons[0]->interactable);
    EXPECT_TRUE(panel->configButtons[1]->interactable);
    EXPECT_FLOAT_EQ(run().Swipes().swipeThreshold, config().swipeThreshold);
}

TEST_F(TuningPanelTest, EditsGoStraightIntoTheConfigurationInForce) {
    panel->Number("swipeThreshold")->SetText(" 150 ");
    panel->NumberEdited("swipeThreshold");
    EXPECT_FLOAT_EQ(config().swipeThreshold, 150.0f);
    EXPECT_FLOAT_EQ(run().Swipes().swipeThreshold, 150.0f);  // the swipe manager's own copy

    panel->Number("difficultyChangeInterval")->SetText("250");
    panel->NumberEdited("difficultyChangeInterval");
    EXPECT_EQ(config().difficultyChangeInterval, 250);

    Entry(panel->List("straightMovementSpeeds"), 2).SetText("30.5");
    panel->ListEdited("straightMovementSpeeds");
    EXPECT_FLOAT_EQ(config().straightMovementSpeeds[2], 30.5f);

    panel->doubleCoinToggle->SetIsOn(!config().isDoublingCoins);
    EXPECT_EQ(config().isDoublingCoins, panel->doubleCoinToggle->isOn());
}

TEST_F(TuningPanelTest, TextsThatAreNoNumbersKeepTheValue) {
    Engine::ConsoleCapture log;
    panel->Number("gameEndTime")->SetText("soon");
    panel->NumberEdited("gameEndTime");
    EXPECT_FLOAT_EQ(config().gameEndTime, 0.8f);
    EXPECT_TRUE(log.Contains("Tuning panel: format error: \"soon\" is not a number; gameEndTime keeps 0.8"));

    panel->Number("difficultyFluctuationLowerLimit")->SetText("99999999999");
    panel->NumberEdited("difficultyFluctuationLowerLimit");
    EXPECT_EQ(config().difficultyFluctuationLowerLimit, 1);
    panel->Number("difficultyFluctuationLowerLimit")->SetText("+-5");  // one sign at most
    panel->NumberEdited("difficultyFluctuationLowerLimit");
    EXPECT_EQ(config().difficultyFluctuationLowerLimit, 1);

    // In an array the entries before the failing input are stored; it and those after are not.
    Entry(panel->List("fovs"), 0).SetText("61");
    Entry(panel->List("fovs"), 1).SetText("wide");
    Entry(panel->List("fovs"), 2).SetText("99");
    panel->ListEdited("fovs");
    EXPECT_FLOAT_EQ(config().fovs[0], 61.0f);
    EXPECT_FLOAT_EQ(config().fovs[1], 63.0f);
    EXPECT_FLOAT_EQ(config().fovs[2], 66.0f);
}

TEST_F(TuningPanelTest, SwitchingConfigurationsKeepsTheEditsOfEach) {
    Racing::GameConfig& first = config();
    panel->Number("laneChangeSpeed")->SetText("14");
    panel->NumberEdited("laneChangeSpeed");
    ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed("ConfigButton2"));
    EXPECT_NE(&config(), &first);
    // Both parts of the second configuration are in force: the run's and the framework's.
    EXPECT_EQ(&config(), &game.data().Config("Data/GameConfig2").racing);
    EXPECT_EQ(game.activeConfig().Get(), &game.data().Config("Data/GameConfig2").framework);
    EXPECT_FALSE(panel->configButtons[1]->interactable);
    EXPECT_TRUE(panel->configButtons[0]->interactable);
    EXPECT_FLOAT_EQ(run().Swipes().swipeThreshold, config().swipeThreshold);
    ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed("ConfigButton1"));
    EXPECT_EQ(&config(), &first);
    EXPECT_EQ(panel->Number("laneChangeSpeed")->text(), "14");

    Engine::Button stranger;  // not one of the panel's buttons: nothing changes
    panel->OnButtonClicked(stranger);
    EXPECT_FALSE(panel->configButtons[0]->interactable);

    panel->CloseOnClick();
    EXPECT_FALSE(panel->object().activeSelf());
}

// Each row is captioned with its key as the shipped files spell it, in a column wide enough for
// the key whole at the caption's size (a caption that wraps would break its one word).
TEST_F(TuningPanelTest, RowsAreCaptionedWithTheFileKeysWhole) {
    const Engine::SceneObject* content = game.scene().Find("TuningForm")->GetChild(0);
    const Engine::DataKind& fields = Racing::GameConfigFields();
    std::vector<std::string> captions;
    for (const Engine::SceneObject* row : content->Children()) {
        const Engine::SceneObject* caption = row->ChildCount() > 0 ? row->GetChild(0) : nullptr;
        const auto* text = caption ? caption->GetComponent<Engine::Text>() : nullptr;
        if (!text || row->name() == "DoublerRow") continue;
        captions.push_back(text->text);
        EXPECT_EQ(row->name(), text->text + "Row");
        const bool isKey =
            std::any_of(fields.fields.begin(), fields.fields.end(), [&](const Engine::DataField& f) {
                return f.oldKey.empty() ? f.key == text->text : f.oldKey == text->text;
            });
        EXPECT_TRUE(isKey) << text->text;
        // DejaVu Sans, the face the desktop draws with, is at most 0.62 em wide on average in these keys.
        const float width = caption->GetComponent<Engine::RectTransform>()->sizeDelta.x;
        EXPECT_GE(width, 0.62f * text->fontSize * static_cast<float>(text->text.size())) << text->text;
    }
    EXPECT_EQ(captions.size(), 25u);  // the three lists and the 22 values of the panel
    for (const char* key : {"straightMovementSpeeds", "NPCVehicleSpeeds", "diffcultyChangeInterval"})
        EXPECT_NE(std::find(captions.begin(), captions.end(), key), captions.end()) << key;
}
