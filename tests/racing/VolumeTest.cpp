// The settings screen's volumes: each row steps its stored percentage by ten within 0..100,
// shows it, and sets the scene's mix that the front end plays with; stored values out of range
// read as full volume.
#include <gtest/gtest.h>

#include "core/Scene.h"
#include "log/Console.h"
#include "scene/Game.h"
#include "services/Services.h"
#include "sound/VolumeSetting.h"
#include "store/MemoryStore.h"
#include "ui/EventSystem.h"
#include "ui/Text.h"

namespace {

class VolumeTest : public ::testing::Test {
protected:
    VolumeTest() : game(store) {
        Engine::Console::SetStderrEnabled(false);
        EXPECT_TRUE(game.Start());
        game.RunSeconds(1.5f);
        EXPECT_TRUE(game.scene().eventSystem().ClickButtonNamed("SettingsButton"));
        game.RunSeconds(1.5f);
    }
    ~VolumeTest() override { Engine::Console::SetStderrEnabled(true); }

    void Press(const char* button, int times = 1) {
        for (int i = 0; i < times; ++i)
            ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed(button)) << button;
        game.RunSeconds(0.1f);
    }
    std::string Label(const char* row) {
        Engine::SceneObject* object = game.scene().Find(row);
        return object ? object->GetComponent<Framework::VolumeSetting>()->label->text : std::string();
    }

    Engine::MemoryStore store;
    Racing::Game game;
};

}  // namespace

TEST_F(VolumeTest, RowsStepTheStoredVolumeAndTheMix) {
    EXPECT_EQ(Label("MusicVolume"), "MUSIC 100%");  // nothing stored yet: full volume
    Press("MusicVolumeDownButton", 3);
    EXPECT_EQ(store.GetInt("MusicVolume"), 70);
    EXPECT_EQ(Label("MusicVolume"), "MUSIC 70%");
    EXPECT_FLOAT_EQ(game.scene().services().audioMix.music, 0.7f);
    EXPECT_FLOAT_EQ(game.scene().services().audioMix.master, 1.0f);

    Press("EffectsVolumeDownButton", 12);  // stops at 0
    EXPECT_EQ(store.GetInt("EffectsVolume"), 0);
    EXPECT_FLOAT_EQ(game.scene().services().audioMix.effects, 0.0f);
    Press("MasterVolumeUpButton", 2);  // stops at 100
    EXPECT_EQ(store.GetInt("MasterVolume"), 100);
}

TEST_F(VolumeTest, StoredValuesOutOfRangeReadAsFullVolume) {
    for (const int stored : {-5, 101, 250}) {
        store.SetInt("MasterVolume", stored);
        Framework::ApplyStoredVolumes(game.scene());
        EXPECT_FLOAT_EQ(game.scene().services().audioMix.master, 1.0f) << stored;
    }
    store.SetInt("MasterVolume", 40);
    Framework::ApplyStoredVolumes(game.scene());
    EXPECT_FLOAT_EQ(game.scene().services().audioMix.master, 0.4f);
}
