// The session screens on the real scene: the fail screen's score logic and its pushes, checked
// against the statistics the embedded back end stores; continue, restart and quit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/AdvertisementModule.h"
#include "ads/TestModeAdService.h"
#include "core/Scene.h"
#include "hud/CoreGameScreen.h"
#include "log/Console.h"
#include "online/BackendController.h"
#include "run/RacingCoreGame.h"
#include "scene/Game.h"
#include "services/Services.h"
#include "session/CoreGame.h"
#include "store/MemoryStore.h"
#include "support/BackendTestSupport.h"
#include "ui/EventSystem.h"
#include "ui/Text.h"
#include "windows/MainMenu.h"
#include "windows/SessionScreens.h"

using BackendTest::RecordingClient;

namespace {

// Plays runs to their end and checks what the fail screen shows, what it sends to the back end and
// what is stored there and locally. The back end lives in memory and is held by the test beside
// the game, so a test can seed it before the start and read it afterwards. The order is fixed:
// Known and the local store values first, then Start, which logs in and reads the statistics back,
// then RunEndsWith or Crash. The seeding client and the game log in with the same device id, which
// is how both reach one player.
constexpr const char* kDevice = "session-device";
constexpr const char* kTitle = "VRACER";

class SessionScreensTest : public ::testing::Test {
protected:
    // Standard error output is a process-wide switch, so the destructor turns it back on for the
    // tests that follow.
    SessionScreensTest() : game(store) {
        Engine::Console::SetStderrEnabled(false);
        // Has to come before the game starts, because the login made during the start uses this
        // id.
        game.scene().services().OverrideDeviceId(kDevice);
        // The game's back end, in memory and kept by the test so it can read what was stored.
        game.parts().backend->openClient = [this]() {
            // The embedded client is wrapped in a recording one, and the test keeps its own
            // pointer to it to read the list of pushes. The pointer is null until the game opens
            // its client, so helpers that use it need Start first.
            client = std::make_shared<RecordingClient>(
                std::make_shared<Framework::EmbeddedBackendClient>(backend, game.scene().mainThread()),
                [this](std::function<void()> work) { game.scene().Post(std::move(work)); });
            return client;
        };
    }
    ~SessionScreensTest() override { Engine::Console::SetStderrEnabled(true); }

    // What the back end knows before the game starts: statistics and a display name.
    void Known(int allTime, int weekly, const char* name = nullptr) {
        // A scene of its own carries the seeding client's work, so the game's scene does not have
        // to run before the test starts it.
        Engine::Scene side;
        auto seed = std::make_shared<Framework::EmbeddedBackendClient>(backend, side.mainThread());
        seed->settings().titleId = kTitle;
        seed->LoginWithDeviceId({kDevice, true}, {}, {});
        // The login has to finish on this tick before the calls below, which act on the player it
        // logged in.
        side.Tick(0.02f);
        seed->ExecuteCloudFunction(
            {"UpdatePlayerStats", {{"highScore", allTime}, {"weeklyHighScore", weekly}}, false}, {}, {});
        if (name) seed->UpdateDisplayName({name}, {}, {});
        side.Tick(0.02f);
    }
    void Start() {
        // A failed ASSERT in a helper leaves only the helper; the test body goes on, as with the
        // one in Crash.
        ASSERT_TRUE(game.Start());
        game.RunSeconds(1.0f);  // logged in, statistics read back
    }
    // A run that ended with `score`: the crash plays out and the fail screen opens.
    void RunEndsWith(int score) {
        run().StartPlayingGame();
        run().SetScore(score);
        // Cleared after the run has started, so the list holds just what the end of this run
        // sends.
        client->pushes.clear();
        Crash();
    }
    void Crash() {
        run().PlayerFailed();
        game.RunSeconds(2.5f);  // the crash plays out, the display closes, the fail screen opens
        ASSERT_TRUE(fail().object().activeSelf());
    }

    Framework::CoreGame& run() { return *game.parts().racing.coreGame; }
    Framework::FailScreen& fail() { return *game.parts().fail; }
    Framework::BackendController& controller() { return *game.parts().backend; }
    // Looks the player up by the id the controller received at login, so it means something only
    // after Start. The result is empty when the statistic is not stored.
    std::optional<int> Stored(const char* statistic) {
        return backend->StoredStatistic(kTitle, controller().MyPlayerID, statistic);
    }
    static nlohmann::json Push(int high, int weekly) {
        return {{"highScore", high}, {"weeklyHighScore", weekly}};
    }

    // Declared before the game because the game is constructed on it, and members are constructed
    // in the order of declaration.
    Engine::MemoryStore store;
    Racing::Game game;
    std::shared_ptr<Backend::BackendService> backend = Backend::OpenSqliteBackend(":memory:");
    std::shared_ptr<RecordingClient> client;
};

}  // namespace

TEST_F(SessionScreensTest, ABetterWeeklyScoreOfANamedPlayerPushesOnce) {
    Known(900, 120, "Ace");
    store.SetInt("PlayerBestScore", 900);
    store.SetInt("PlayerEneteredAName", 1);
    Start();
    ASSERT_EQ(controller().playerHighScore, 900);
    ASSERT_EQ(controller().playerWeeklyHighScore, 120);
    Engine::ConsoleCapture log;
    RunEndsWith(150);
    // 150 beats the weekly 120 but not the all-time 900, so there is one push, carrying the old
    // best beside the new weekly score.
    EXPECT_EQ(client->pushes, (std::vector<nlohmann::json>{Push(900, 150)}));
    EXPECT_EQ(Stored("AllTimeLeaderboard"), 900);
    EXPECT_EQ(Stored("WeeklyLeaderboard"), 150);
    EXPECT_TRUE(log.Contains("Current Gameplay Score:150"));
    EXPECT_TRUE(log.Contains("Current Weekly Score:120"));
    // Not a new best: the normal layout.
    EXPECT_TRUE(fail().normalScoreRoot->activeSelf());
    EXPECT_FALSE(fail().newBestScoreRoot->activeSelf());
    EXPECT_EQ(fail().normalBextScoreText->text, "BEST SCORE: 900");
    EXPECT_TRUE(log.Contains("Best Score:900"));
    EXPECT_EQ(fail().scoreText->text, "SCORE: 150");
}

TEST_F(SessionScreensTest, ANewBestOfANamedPlayerPushesTwice) {
    Known(900, 120, "Ace");
    store.SetInt("PlayerBestScore", 900);
    store.SetInt("PlayerEneteredAName", 1);
    Start();
    RunEndsWith(1000);
    // 1000 beats both scores and each is pushed on its own, the all-time one first. That is why
    // the first push still holds the old weekly 120 and only the second has 1000 twice.
    EXPECT_EQ(client->pushes, (std::vector<nlohmann::json>{Push(1000, 120), Push(1000, 1000)}));
    EXPECT_EQ(Stored("AllTimeLeaderboard"), 1000);
    EXPECT_EQ(Stored("WeeklyLeaderboard"), 1000);
    EXPECT_EQ(store.GetInt("PlayerBestScore"), 1000);
    EXPECT_TRUE(fail().newBestScoreRoot->activeSelf());
    EXPECT_FALSE(fail().normalScoreRoot->activeSelf());
    EXPECT_EQ(fail().newBestScoreText->text, "1000");
}

TEST_F(SessionScreensTest, WithoutANameNothingIsPushedButTheBestIsStored) {
    Known(900, 120);
    store.SetInt("PlayerBestScore", 900);
    // The zero marks a player without a name. The run below beats both statistics, yet the
    // controller and the back end keep 900 and 120; only the local best moves to 1000.
    store.SetInt("PlayerEneteredAName", 0);
    Start();
    RunEndsWith(1000);
    EXPECT_TRUE(client->pushes.empty());
    EXPECT_EQ(controller().playerHighScore, 900);
    EXPECT_EQ(controller().playerWeeklyHighScore, 120);
    EXPECT_EQ(Stored("AllTimeLeaderboard"), 900);
    EXPECT_EQ(store.GetInt("PlayerBestScore"), 1000);
}

TEST_F(SessionScreensTest, AnEqualScoreIsNoNewBestAndAnAbsentBestIsBeatenAtOnce) {
    store.SetInt("PlayerBestScore", 300);
    Start();
    // 300 against 300: the comparison is strict, so a tie keeps the normal layout.
    RunEndsWith(300);
    EXPECT_TRUE(fail().normalScoreRoot->activeSelf());
    EXPECT_EQ(fail().normalBextScoreText->text, "BEST SCORE: 300");
    EXPECT_EQ(fail().scoreText->text, "SCORE: 300");

    store.DeleteKey("PlayerBestScore");  // reads as -6666
    fail().Restart();
    game.RunSeconds(1.0f);
    // Even a score of 0 is above -6666, so it counts as a new best and is stored. Crash is called
    // directly here because the restart has already begun the run.
    run().SetScore(0);
    Crash();
    EXPECT_TRUE(fail().newBestScoreRoot->activeSelf());
    EXPECT_EQ(store.GetInt("PlayerBestScore"), 0);
}

TEST_F(SessionScreensTest, ContinueWithAWatchedAdIsOfferedOncePerRun) {
    Start();
    RunEndsWith(10);
    EXPECT_TRUE(fail().continueWithRewardedAdButton->activeSelf());
    EXPECT_FALSE(fail().adIsNotReadyRoot->activeSelf());
    ASSERT_TRUE(game.parts().ads->isRewardedAdReady());  // the desktop service has loaded its unit

    ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed("ContinueWithRewardedAdButton"));
    // The ad's clock: after 1 second the close button must still refuse a click, and after 3.5
    // seconds it must take one. The reward comes only after that close.
    game.RunSeconds(1.0f);
    EXPECT_FALSE(run().object().activeSelf()) << "no reward before the ad was watched";
    EXPECT_FALSE(game.scene().eventSystem().ClickButtonNamed("TestAdCloseButton")) << "not closable yet";
    game.RunSeconds(2.5f);
    ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed("TestAdCloseButton"));
    game.RunSeconds(1.0f);
    EXPECT_TRUE(run().isAdUsedInThisTurn);
    EXPECT_TRUE(run().object().activeSelf());
    EXPECT_FALSE(fail().object().activeSelf());
    EXPECT_TRUE(run().coreGameScreen->object().activeSelf());

    // The second crash falls in the same run, continued by the ad, so the offer must be gone; only
    // the restart below clears the flag.
    Crash();
    EXPECT_FALSE(fail().continueWithRewardedAdButton->activeSelf());  // used in this run
    fail().Restart();
    game.RunSeconds(2.0f);
    EXPECT_FALSE(run().isAdUsedInThisTurn);
    Crash();
    EXPECT_TRUE(fail().continueWithRewardedAdButton->activeSelf());  // a restart offers it again
}

TEST_F(SessionScreensTest, ContinueWithoutAReadyAdOnlySaysSo) {
    // Set before the start so the first load already takes this long. The whole test plays about
    // eight seconds, far short of the load.
    game.parts().ads->object().GetComponent<Framework::TestModeAdService>()->loadSeconds = 1000.0f;
    Start();
    RunEndsWith(10);
    ASSERT_FALSE(game.parts().ads->isRewardedAdReady());
    // Calls the button's handler directly. Without a loaded ad it shows the message, leaves the
    // fail screen open and does not bring the run back.
    fail().ContinueOnClick();
    game.RunSeconds(1.0f);
    EXPECT_TRUE(fail().adIsNotReadyRoot->activeSelf());
    EXPECT_TRUE(fail().object().activeSelf());
    EXPECT_FALSE(run().object().activeSelf());
    fail().Restart();
    game.RunSeconds(1.0f);
    Crash();  // the next open hides the message again
    EXPECT_FALSE(fail().adIsNotReadyRoot->activeSelf());
}

TEST_F(SessionScreensTest, QuitFromTheFailScreenReturnsToTheMenuWithoutFades) {
    Start();
    RunEndsWith(10);
    Engine::ConsoleCapture log;
    fail().QuitOnClick();
    game.RunSeconds(2.0f);
    Framework::MainMenu& menu = *game.parts().mainMenu;
    EXPECT_TRUE(menu.object().activeSelf());
    // Being active is not enough: a window still playing in or out is active too, so both fades
    // are checked to have ended.
    EXPECT_FALSE(menu.IsFadeActive());
    EXPECT_FALSE(fail().IsFadeActive());
    EXPECT_FALSE(fail().object().activeSelf());
}
