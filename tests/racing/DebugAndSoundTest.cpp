// The debug module's logs and actions and the sound module's switches, on the real scene.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdvertisementModule.h"
#include "audio/AudioSource.h"
#include "core/Scene.h"
#include "debug/DebugModule.h"
#include "input/Input.h"
#include "log/Console.h"
#include "playerdata/PlayerDataModule.h"
#include "scene/Game.h"
#include "services/Services.h"
#include "sound/SoundModule.h"
#include "store/MemoryStore.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "windows/MainMenu.h"
#include "windows/SessionScreens.h"
#include "windows/SwitchButton.h"

using Engine::ConsoleCapture;
using Engine::LogLevel;

namespace {

// Drives the debug panel, the sound module and the buttons of a started game whose saved values
// live in an in-memory store. Tests call the modules through game.parts() or click buttons by
// name, then read the outcome from components, the store or a captured console. The sound switches
// are the integers "SFX" and "Music" in that store, so a test can flip one directly and then use
// the module to see the effect.
class DebugAndSoundTest : public ::testing::Test {
protected:
    // gtest's ASSERT macros cannot be used in a constructor, so a failed start is recorded here
    // and the test body still runs.
    DebugAndSoundTest() : game(store) { EXPECT_TRUE(game.Start()); }

    Framework::DebugModule& debug() { return *game.parts().debug; }
    Framework::SoundModule& sound() { return *game.parts().sound; }
    Engine::AudioSource& effects() { return *sound().audioSourceForSounds; }
    // Searches depth first, root by root, and returns the first match, or null if there is none.
    // Callers that dereference the result at once rely on the name being present.
    Engine::SceneObject* FindInScene(const std::string& name) {
        for (Engine::SceneObject* root : game.scene().Roots())
            if (Engine::SceneObject* found = FindBelow(*root, name)) return found;
        return nullptr;
    }
    static Engine::SceneObject* FindBelow(Engine::SceneObject& object, const std::string& name) {
        // The object itself is tested before its children, so a parent wins over a descendant with
        // the same name.
        if (object.name() == name) return &object;
        for (Engine::SceneObject* child : object.Children())
            if (Engine::SceneObject* found = FindBelow(*child, name)) return found;
        return nullptr;
    }

    // Declared before `game`, which is built on it: the store is constructed first and destroyed
    // last.
    Engine::MemoryStore store;
    Racing::Game game;
};

}  // namespace

TEST_F(DebugAndSoundTest, PanelLinesGoToTheConsoleOnlyWhenAsked) {
    struct Case {
        bool error;
        bool toConsole;
        int consoleLines;
        // Compared only when a console line is expected, so its value in the first two cases has
        // no effect.
        LogLevel level;
    };
    const Case cases[] = {{false, false, 0, LogLevel::Info},
                          {true, false, 0, LogLevel::Info},
                          {false, true, 1, LogLevel::Info},
                          {true, true, 1, LogLevel::Error}};
    // The panel is not cleared between cases, so the expected text grows with them: after the
    // second it is "\nline 0\nline 1".
    std::string expected;
    int n = 0;
    for (const Case& c : cases) {
        const std::string line = "line " + std::to_string(n++);
        // A fresh capture for each case keeps earlier lines out, so index 0 below belongs to the
        // current one.
        ConsoleCapture log;
        debug().WriteToDebug(line, c.error, c.toConsole);
        expected += "\n" + line;
        EXPECT_EQ(debug().debugLogText->text, expected);
        // Has to stop the test on a mismatch, because the level check below indexes the first
        // captured line.
        ASSERT_EQ(log.Count(line), c.consoleLines) << line;
        if (c.consoleLines) {
            EXPECT_EQ(log.Lines()[0].level, c.level);
        }
    }
}

TEST_F(DebugAndSoundTest, TheInGameLogNumbersItsLines) {
    ConsoleCapture log;
    // An integer as the second argument selects the numbered in-game log. The number is the
    // caller's own and not a running count: 12 directly follows 0.
    debug().WriteToDebug("UP", 0);
    debug().WriteToDebug("LEFT", 12);
    EXPECT_EQ(debug().ingameDebugLogText->text, "\n0. UP\n12. LEFT");
    EXPECT_TRUE(log.Lines().empty());
}

// A long session: both logs keep their most recent 1,000 lines.
TEST_F(DebugAndSoundTest, BothLogsKeepTheirMostRecentThousandLines) {
    // 2,500 lines against a limit of 1,000 drop the first 1,500, so numbers 1500 to 2499 remain.
    for (int i = 0; i < 2500; ++i) {
        debug().WriteToDebug("panel " + std::to_string(i), false, false);
        debug().WriteToDebug("step", i);
    }
    // Held by reference, so the checks after the last write see the log's new state.
    const Framework::BoundedLog& panel = debug().PanelLog();
    EXPECT_EQ(panel.LineCount(), 1000u);
    EXPECT_EQ(panel.Line(0), "panel 1500");
    EXPECT_EQ(panel.Line(999), "panel 2499");
    const std::string& text = debug().debugLogText->text;
    // rfind with position 0 can match only at the start, which makes this a prefix test. The
    // displayed text must have lost the dropped lines as well.
    EXPECT_EQ(text.rfind("\npanel 1500\npanel 1501\n", 0), 0u);
    // Eleven characters: the line feed and the ten of "panel 2499".
    EXPECT_EQ(text.substr(text.size() - 11), "\npanel 2499");
    EXPECT_EQ(debug().IngameLog().LineCount(), 1000u);
    EXPECT_EQ(debug().IngameLog().Line(0), "1500. step");

    // A text with a line feed counts as two lines.
    debug().WriteToDebug("first\nsecond", false, false);
    EXPECT_EQ(panel.LineCount(), 1000u);
    EXPECT_EQ(panel.Line(998), "first");
    EXPECT_EQ(panel.Line(999), "second");
    // The two added lines pushed out 1500 and 1501.
    EXPECT_EQ(panel.Line(0), "panel 1502");
}

TEST_F(DebugAndSoundTest, TheInGameLogButtonTogglesTheLogAndItsCaption) {
    Engine::SceneObject& log = debug().ingameDebugLogText->object();
    // The toggle checks below assume that the log starts hidden.
    ASSERT_FALSE(log.activeInHierarchy());
    debug().ShowInGameLogButtonOnClick();
    EXPECT_TRUE(log.activeInHierarchy());
    // The caption names what the next click will do, not the present state.
    EXPECT_EQ(debug().showIngameLogText->text, "Hide Ingame Log");
    debug().ShowInGameLogButtonOnClick();
    EXPECT_FALSE(log.activeInHierarchy());
    EXPECT_EQ(debug().showIngameLogText->text, "Show Ingame Log");
}

TEST_F(DebugAndSoundTest, ThePanelShowsTheScreenSizeAndSetsTheResolution) {
    // Set before the panel is opened, since the input fields are expected to show this size once
    // it is open.
    game.scene().services().SetScreenSize(720, 1280);
    ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed("DebugButton"));
    ASSERT_TRUE(debug().object().activeInHierarchy());
    EXPECT_EQ(debug().screenWidthInput->text(), "720");
    EXPECT_EQ(debug().screenHeightInput->text(), "1280");

    struct Case {
        const char* width;
        const char* height;
        int expectedWidth;
        int expectedHeight;
    };
    // Text that is not wholly a number falls back to 800 by 1280: "12a" gives 1280, not 12. The
    // 800 also differs from the screen width of 720 set above, so the fallback is not the current
    // size.
    const Case cases[] = {{"1080", "1920", 1080, 1920}, {"", "", 800, 1280}, {"wide", "12a", 800, 1280}};
    for (const Case& c : cases) {
        debug().screenWidthInput->SetText(c.width);
        debug().screenHeightInput->SetText(c.height);
        ConsoleCapture log;
        debug().SetScreenResolution();
        // The console must show both the text as typed and the size actually requested. For the
        // empty inputs the first is just "x".
        EXPECT_TRUE(log.Contains(std::string(c.width) + "x" + c.height));
        EXPECT_TRUE(log.Contains(std::to_string(c.expectedWidth) + "x" + std::to_string(c.expectedHeight)));
        const auto request = game.scene().services().TakeResolutionRequest();
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(*request, (Engine::ResolutionRequest{c.expectedWidth, c.expectedHeight, false}));
    }
}

TEST_F(DebugAndSoundTest, TheDebugActionsResetDataAndBypassAds) {
    // Written after the start so that the reset has a non-zero value to clear.
    store.SetInt("CoinCount", 777);
    ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed("DebugButton"));
    ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed("ResetPlayerDataButton"));
    EXPECT_EQ(store.GetInt("CoinCount"), 0);
    // The key itself must be gone, which reading a zero would not prove.
    EXPECT_FALSE(store.HasKey("FirstPlay"));
    ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed("ByPassRewardedAdButton"));
    EXPECT_TRUE(game.parts().ads->bypassRewardedAds);
    ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed("ShowLogButton"));
    EXPECT_TRUE(debug().LogPanel->activeSelf());
}

TEST_F(DebugAndSoundTest, EffectsObeyTheSwitchAtEveryUse) {
    Engine::SceneObject& holder = game.scene().CreateObject("Loops");
    auto& looping = game.scene().CreateObject("Loop", &holder).AddComponent<Engine::AudioSource>();
    looping.clip = Engine::AudioClip::Make("engine", 2.0f);
    looping.loop = true;
    auto& once = game.scene().CreateObject("Once", &holder).AddComponent<Engine::AudioSource>();
    once.clip = Engine::AudioClip::Make("horn", 1.0f);
    sound().additionalAudioSources = {looping, once};

    sound().PlaySoundClip(Framework::SoundNames::CoinCollect);
    // Stops the test if nothing was played, before lastOneShot() is dereferenced.
    ASSERT_EQ(effects().oneShotCount(), 1);
    EXPECT_EQ(effects().lastOneShot()->name, "coin_collect");
    // The argument says whether to silence the sources: false resumes the looping ones, true stops
    // them.
    sound().SetAdditionalAudioSources(false);
    EXPECT_TRUE(looping.isPlaying());
    EXPECT_FALSE(once.isPlaying()) << "a source that does not loop is left as it is";
    sound().SetAdditionalAudioSources(true);
    EXPECT_FALSE(looping.isPlaying());

    // With the switch off, all three ways to play are tried: by name, by clip and on a given
    // source. The count stays at the 1 from the coin sound.
    store.SetInt("SFX", 0);
    sound().PlaySoundClip(Framework::SoundNames::Crash);
    sound().PlaySoundClip(Engine::AudioClip::Make("other", 1.0f));
    sound().PlaySoundClip(once, Framework::SoundNames::Crash);
    EXPECT_EQ(effects().oneShotCount(), 1);
    EXPECT_FALSE(once.isPlaying());
    // Started by hand because the earlier call had already stopped it; otherwise the last check
    // would pass without the module doing anything.
    looping.Play();
    sound().SetAdditionalAudioSources(false);
    EXPECT_FALSE(looping.isPlaying()) << "with effects off a resume stops the looping sources";
}

TEST_F(DebugAndSoundTest, TheMusicFollowsItsSwitch) {
    Engine::AudioSource& music = *sound().audioSourceForMusic;
    ASSERT_TRUE(music.isPlaying());
    store.SetInt("Music", 0);
    // PlayMusic applies the switch in both directions: with 0 in the store it pauses the source,
    // with 1 it plays it again.
    sound().PlayMusic();
    EXPECT_TRUE(music.isPaused());
    store.SetInt("Music", 1);
    sound().PlayMusic();
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(DebugAndSoundTest, SwitchButtonsFlipTheirSwitchAndShowIt) {
    game.RunSeconds(2.0f);
    ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed("SettingsButton"));
    game.RunSeconds(2.0f);
    ASSERT_TRUE(game.parts().settings->object().activeSelf());
    Engine::SceneObject& sfxObject = *FindInScene("SFXButton");
    // This reference is used until the end of the test, so closing and reopening the window must
    // keep the same component.
    auto& sfx = *sfxObject.GetComponent<Framework::SFXButton>();
    EXPECT_TRUE(sfx.imgOn->activeSelf());
    EXPECT_FALSE(sfx.imgOff->activeSelf());

    // Later counts are taken relative to this one, as the clicks so far may already have played
    // sounds.
    const long long before = effects().oneShotCount();
    // The count must not move, so the switch has to be off before any click sound would be played.
    ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed("SFXButton"));
    EXPECT_EQ(store.GetInt("SFX"), 0);
    EXPECT_FALSE(sfx.imgOn->activeSelf());
    EXPECT_TRUE(sfx.imgOff->activeSelf());
    EXPECT_EQ(effects().oneShotCount(), before) << "switching effects off plays nothing";
    ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed("SFXButton"));
    EXPECT_EQ(effects().oneShotCount(), before + 2) << "switching effects on clicks twice";

    // Music: the click twice (effects are on) and the music pauses in the same click.
    ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed("MusicButton"));
    EXPECT_EQ(store.GetInt("Music"), 0);
    EXPECT_TRUE(sound().audioSourceForMusic->isPaused());
    // Two from switching effects on and two from this click; switching music off does not silence
    // the click.
    EXPECT_EQ(effects().oneShotCount(), before + 4);

    // A change made elsewhere shows the next time the window opens.
    store.SetInt("SFX", 0);
    game.parts().settings->CloseDialog();
    game.RunSeconds(2.0f);
    game.parts().settings->OpenDialog();
    EXPECT_TRUE(sfx.imgOff->activeSelf());
}

TEST_F(DebugAndSoundTest, AButtonSquashesWhilePressed) {
    game.RunSeconds(2.0f);
    Engine::SceneObject& play = *FindInScene("PlayButton");
    const Engine::Vector2 centre = play.GetComponent<Engine::RectTransform>()->ScreenRect().center();
    game.scene().input().PointerDown(centre);
    // The press takes effect when the scene ticks, so a frame has to run before the scale is read.
    game.scene().Tick(Racing::Game::kFrameTime);
    EXPECT_FLOAT_EQ(play.transform().localScale().x, 0.95f);
    // Released elsewhere: still squashed.
    game.scene().input().PointerMove({5.0f, 5.0f});
    // The release lands away from the button and is not a click on it, so the scale stays at 0.95.
    game.scene().input().PointerUp({5.0f, 5.0f});
    game.scene().Tick(Racing::Game::kFrameTime);
    EXPECT_FLOAT_EQ(play.transform().localScale().x, 0.95f);
    // Only the completed click brings the scale back to 1.
    game.scene().eventSystem().ClickObject(play);
    EXPECT_FLOAT_EQ(play.transform().localScale().x, 1.0f);
}
