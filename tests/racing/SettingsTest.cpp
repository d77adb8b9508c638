// The settings beyond the sound on the real scene: the quality and full-screen buttons, the keys
// kept with the player data (a save from before them, or one whose keys do not read, plays on the
// defaults), reset settings leaving progress alone, and the run's prompt naming the input in use.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Scene.h"
#include "input/Input.h"
#include "log/Console.h"
#include "scene/Game.h"
#include "services/Services.h"
#include "store/MemoryStore.h"
#include "ui/EventSystem.h"
#include "ui/Text.h"
#include "windows/SettingsControls.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() { Engine::Console::SetStderrEnabled(false); }
    ~SettingsTest() override { Engine::Console::SetStderrEnabled(true); }

    // A game on the store as the desktop starts one: start-up, then the stored settings.
    void StartGame() {
        game = std::make_unique<Racing::Game>(store);
        ASSERT_TRUE(game->Start());
        Framework::ApplyStoredSettings(game->scene());
        game->RunSeconds(1.5f);
    }
    void Click(const char* button) {
        ASSERT_TRUE(game->scene().eventSystem().ClickButtonNamed(button)) << button;
        game->RunSeconds(1.5f);
    }
    std::string Text(const char* object) {
        Engine::SceneObject* found = game->scene().Find(object);
        return found ? found->GetComponent<Engine::Text>()->text : std::string("(not shown)");
    }
    Engine::Input& input() { return game->scene().input(); }
    Engine::Services& services() { return game->scene().services(); }

    Engine::MemoryStore store;
    std::unique_ptr<Racing::Game> game;
};

}  // namespace

TEST_F(SettingsTest, TheQualityButtonStepsThroughTheChoicesAndTheNextGameKeepsIt) {
    StartGame();
    Click("SettingsButton");
    EXPECT_EQ(Text("QualityValue"), "AUTO");
    const std::pair<const char*, Engine::QualityChoice> steps[] = {{"LOW", Engine::QualityChoice::Low},
                                                                   {"MEDIUM", Engine::QualityChoice::Medium},
                                                                   {"HIGH", Engine::QualityChoice::High},
                                                                   {"AUTO", Engine::QualityChoice::Automatic},
                                                                   {"LOW", Engine::QualityChoice::Low}};
    for (const auto& [caption, choice] : steps) {
        Click("QualityButton");
        EXPECT_EQ(Text("QualityValue"), caption);
        EXPECT_EQ(services().quality, choice) << caption;
    }
    EXPECT_EQ(store.GetString("Quality"), "low");
    StartGame();
    EXPECT_EQ(services().quality, Engine::QualityChoice::Low);

    store.SetString("Quality", "ultra");  // not a choice: automatic, and the log says why
    Engine::ConsoleCapture log;
    StartGame();
    EXPECT_EQ(services().quality, Engine::QualityChoice::Automatic);
    EXPECT_TRUE(
        log.Contains("Settings: the stored quality \"ultra\" is none of auto, low, medium, high; the "
                     "quality is chosen automatically"));
}

TEST_F(SettingsTest, TheFullScreenButtonFollowsTheWindowAndSwitchesIt) {
    StartGame();
    Click("SettingsButton");
    Engine::SceneObject& button = *game->scene().Find("FullScreenButton");
    EXPECT_TRUE(button.FindChild("Off")->activeSelf());
    Click("FullScreenButton");
    EXPECT_TRUE(services().fullScreen);
    EXPECT_TRUE(button.FindChild("On")->activeSelf());
    EXPECT_FALSE(button.FindChild("Off")->activeSelf());
    services().fullScreen = false;  // F11 in the window
    game->RunSeconds(0.1f);
    EXPECT_TRUE(button.FindChild("Off")->activeSelf());
}

// Keys are stored as the places of the two keys of each driving key. A save from before the
// controls has none; one whose text does not read (or would give one key two jobs) keeps the
// defaults for that driving key and says so.
TEST_F(SettingsTest, StoredKeysReadBackAndOldOrDamagedOnesPlayOnTheDefaults) {
    StartGame();  // an old save: no keys stored
    const Engine::KeyBindings defaults;
    EXPECT_EQ(input().keyBindings(), defaults);
    EXPECT_FALSE(store.HasKey("KeyUp")) << "nothing written until the player chooses";

    store.SetString("KeyUp", "12 82");    // I and the up arrow
    store.SetString("KeyLeft", "4 4");    // one key twice
    store.SetString("KeyRight", "7 x");   // not a number
    store.SetString("KeyDown", "22 41");  // Escape cannot drive
    Engine::ConsoleCapture log;
    StartGame();
    EXPECT_EQ(input().keyBindings().KeyOf("up", 0), 12);
    EXPECT_EQ(input().keyBindings().KeyOf("up", 1), Engine::KeyPlace::Up);
    for (const char* action : {"down", "left", "right"})
        for (int slot = 0; slot < Engine::KeyBindings::kSlots; ++slot)
            EXPECT_EQ(input().keyBindings().KeyOf(action, slot), defaults.KeyOf(action, slot)) << action;
    EXPECT_TRUE(
        log.Contains("Settings: the stored keys of left (\"4 4\") do not read; it keeps its default keys"));
    EXPECT_TRUE(
        log.Contains("Settings: the stored keys of right (\"7 x\") do not read; it keeps its default keys"));
    EXPECT_TRUE(
        log.Contains("Settings: the stored keys of down (\"22 41\") do not read; it keeps its default keys"));
}

TEST_F(SettingsTest, ResetPutsEverySettingBackAndLeavesProgressAlone) {
    store.SetInt("CoinCount", 750);
    store.SetInt("PlayerBestScore", 4321);
    store.SetInt("Car_Coupe", 1);
    store.SetString("AvatarName", "Car_Coupe");
    store.SetInt("Music", 0);
    store.SetInt("MasterVolume", 30);
    store.SetString("KeyUp", "12 82");
    store.SetString("Quality", "high");
    StartGame();
    services().fullScreen = true;
    Click("SettingsButton");
    EXPECT_EQ(Text("QualityValue"), "HIGH");
    Click("ResetSettingsButton");

    EXPECT_EQ(store.GetInt("Music"), 1);
    EXPECT_FALSE(store.HasKey("MasterVolume"));
    EXPECT_FLOAT_EQ(services().audioMix.master, 1.0f);
    EXPECT_EQ(input().keyBindings(), Engine::KeyBindings());
    EXPECT_EQ(services().quality, Engine::QualityChoice::Automatic);
    EXPECT_FALSE(services().fullScreen);
    // The screen shows the defaults at once.
    EXPECT_EQ(Text("QualityValue"), "AUTO");
    EXPECT_EQ(game->scene().Find("MasterVolume")->FindChild("VolumeText")->GetComponent<Engine::Text>()->text,
              "MASTER 100%");
    EXPECT_TRUE(game->scene().Find("MusicButton")->FindChild("On")->activeSelf());
    // Progress is as it was.
    EXPECT_EQ(store.GetInt("CoinCount"), 750);
    EXPECT_EQ(store.GetInt("PlayerBestScore"), 4321);
    EXPECT_EQ(store.GetInt("Car_Coupe"), 1);
    EXPECT_EQ(store.GetString("AvatarName"), "Car_Coupe");
}

// The run's first prompt and how to play name the control of the input in use.
TEST_F(SettingsTest, PromptsNameTheInputInUse) {
    StartGame();
    Click("PlayButton");
    EXPECT_EQ(Text("SwipeText"), "swipe up");
    input().PhysicalKeyDown(Engine::KeyPlace::Space);  // a key: the keyboard is in use
    game->RunSeconds(0.1f);
    EXPECT_EQ(Text("SwipeText"), "press W");
    ASSERT_TRUE(input().keyBindings().Bind("up", 0, 12));  // I
    game->RunSeconds(0.1f);
    EXPECT_EQ(Text("SwipeText"), "press I");
    input().UseGamepad();
    game->RunSeconds(0.1f);
    EXPECT_EQ(Text("SwipeText"), "press D-PAD UP");
    input().UseMouse();  // a desktop's mouse, no touch screen: the keys drive
    game->RunSeconds(0.1f);
    EXPECT_EQ(Text("SwipeText"), "press I");
}
