// The session flow on the real scene: the play button starts a run, and the run's counters and
// coins reach the player data.
#include <gtest/gtest.h>

#include "ads/AdReward.h"
#include "ads/AdvertisementModule.h"
#include "config/RacingGameConfig.h"
#include "core/Scene.h"
#include "hud/CoreGameScreen.h"
#include "input/Input.h"
#include "log/Console.h"
#include "playerdata/PlayerDataModule.h"
#include "playerdata/PlayerDataStore.h"
#include "resources/PlayerResource.h"
#include "run/RacingCoreGame.h"
#include "scene/Game.h"
#include "session/CoreGame.h"
#include "store/MemoryStore.h"
#include "ui/EventSystem.h"
#include "ui/Text.h"
#include "windows/MainMenu.h"
#include "windows/SessionScreens.h"
#include "windows/SupportScreen.h"

namespace {

// Follows a session from the menu through play, fail, continue, restart, pause and quit, and
// checks the counters and coins that end up in the player data. The game starts in the constructor
// on an in-memory store, which the tests read back through Stored and sometimes overwrite between
// steps. Play goes through the real menu button and waits out its animation; most later steps call
// the run's methods directly, so the stored values can be checked at once. Two tests also drive
// the input, through a lost focus and the escape key.
class SessionTest : public ::testing::Test {
protected:
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    SessionTest() : game(store) { EXPECT_TRUE(game.Start()); }

    Framework::CoreGame& run() { return *game.parts().racing.coreGame; }
    Racing::CoreGameScreen& hud() { return *game.parts().racing.hud; }
    // A missing key reads as -1, so an expected 0 also proves that the key was written. The
    // interstitial counter can hold a real -1, which looks the same here.
    int Stored(const char* key) { return store.GetInt(key).value_or(-1); }

    // The player presses play once the menu has played in, and the menu plays out.
    void Play() {
        game.RunSeconds(2.0f);
        ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed("PlayButton"));
        game.RunSeconds(2.0f);
    }

    // Comes before the game, which takes it in its constructor.
    Engine::MemoryStore store;
    Racing::Game game;
};

}  // namespace

TEST_F(SessionTest, ThePlayButtonStartsARunWhenTheMenuHasClosed) {
    game.RunSeconds(2.0f);
    Engine::ConsoleCapture log;
    ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed("PlayButton"));
    // Still playing out: no run yet.
    EXPECT_TRUE(game.parts().mainMenu->object().activeSelf());
    EXPECT_FALSE(run().object().activeSelf());
    EXPECT_TRUE(game.parts().mainMenu->IsFadeActive());
    game.RunSeconds(2.0f);
    // The capture began before the click, so a count of 1 also rules out a run started twice.
    EXPECT_EQ(log.Count("Core Game : Player started to play a game"), 1);
    EXPECT_FALSE(game.parts().mainMenu->object().activeSelf());
    EXPECT_TRUE(run().object().activeSelf());
    EXPECT_TRUE(hud().object().activeSelf());
    EXPECT_EQ(Stored("GamePlayedCount"), 1);
    // This counter runs down: the first start leaves 1, a restart 0 and the next restart -1, which
    // is the value that brings an interstitial.
    EXPECT_EQ(Stored("GamePlayCountToInterstitial"), 1);
    EXPECT_EQ(hud().scoreText->text, "0");
    // The chosen car's visual, named like its template.
    Engine::SceneObject& root = *run().currentAvatarVisualRoot;
    ASSERT_EQ(root.ChildCount(), 1);
    EXPECT_EQ(root.GetChild(0)->name(), "CarVisual_Sedan");
}

TEST_F(SessionTest, AnotherCloseOfTheMenuStartsNoRun) {
    game.RunSeconds(2.0f);
    ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed("SupportButton"));
    game.RunSeconds(2.0f);
    EXPECT_FALSE(run().object().activeSelf());
    EXPECT_TRUE(game.parts().support->object().activeSelf());
    // 0 and not -1: the count exists from the start of the game, and closing the menu by another
    // button leaves it alone.
    EXPECT_EQ(Stored("GamePlayedCount"), 0);
}

// Coins are booked when a run fails; a run that fails, continues and fails again books each
// collected coin once.
TEST_F(SessionTest, EachCoinOfARunIsBookedOnce) {
    Play();
    run().IncreaseCoinCountsEarnedInThisSession(37);
    EXPECT_EQ(hud().coinsText->text, "37");
    run().PlayerFailed();
    EXPECT_EQ(Stored("CoinCount"), 37);
    EXPECT_FALSE(run().object().activeSelf());
    // No time has passed since the failure, so the fail screen is only beginning to play in.
    EXPECT_TRUE(game.parts().fail->IsFadeActive());

    run().SecondChance();
    EXPECT_TRUE(run().isAdUsedInThisTurn);
    // The second chance keeps the session's total, as the player still sees those coins. Booking
    // must therefore add only what is new: 37 + 5 = 42, where booking the whole total again would
    // give 37 + 42 = 79.
    EXPECT_EQ(run().GetCoinsEarnedInThisSession(), 37);
    run().IncreaseCoinCountsEarnedInThisSession(5);
    run().PlayerFailed();
    EXPECT_EQ(Stored("CoinCount"), 42);

    // A restart begins a new count.
    run().PlayerRestartedGame();
    EXPECT_EQ(run().GetCoinsEarnedInThisSession(), 0);
    EXPECT_FALSE(run().isAdUsedInThisTurn);
    run().IncreaseCoinCountsEarnedInThisSession(3);
    run().PlayerFailed();
    // 42 from the earlier run plus the 3 of this one.
    EXPECT_EQ(Stored("CoinCount"), 45);
}

TEST_F(SessionTest, QuittingFromThePauseBooksNothing) {
    Play();
    run().IncreaseCoinCountsEarnedInThisSession(12);
    run().PlayerPaused();
    game.RunSeconds(2.0f);
    EXPECT_TRUE(game.parts().pause->object().activeSelf());
    EXPECT_FALSE(hud().object().activeSelf());
    run().PlayerQuitTheGame();
    // Booking happens when a run fails, so the 12 coins of a run that is quit do not reach the
    // balance.
    EXPECT_EQ(Stored("CoinCount"), 0);
}

TEST_F(SessionTest, ARestartCountsTheGameAndResetsTheCounters) {
    Play();
    run().IncreaseScore(250);
    run().PlayerFailed();
    run().PlayerRestartedGame();
    EXPECT_EQ(run().GetScore(), 0);
    EXPECT_EQ(hud().scoreText->text, "0");
    EXPECT_EQ(Stored("GamePlayedCount"), 2);
    // Two starts have taken the counter from 2 to 0. The restart shows no interstitial yet, since
    // only a negative value does.
    EXPECT_EQ(Stored("GamePlayCountToInterstitial"), 0);
}

TEST_F(SessionTest, ANewCarReplacesTheVisualAtTheNextStart) {
    Play();
    run().PlayerQuitTheGame();
    Framework::Avatar* pickup = game.activeConfig().Get()->avatars[2];
    game.parts().playerData->SetActiveAvatar(*pickup);
    // The visual is chosen when a run starts, so the new avatar has to be set before this call.
    run().StartPlayingGame();
    game.scene().Tick(Racing::Game::kFrameTime);
    Engine::SceneObject& root = *run().currentAvatarVisualRoot;
    ASSERT_EQ(root.ChildCount(), 1);
    EXPECT_EQ(root.GetChild(0)->name(), "CarVisual_Pickup");
    // Starting again with the same car must not put a second visual beside the first.
    run().StartPlayingGame();
    game.scene().Tick(Racing::Game::kFrameTime);
    EXPECT_EQ(root.ChildCount(), 1);
}

TEST_F(SessionTest, ABypassedRewardedAdGrantsTheSecondChanceAtOnce) {
    Play();
    run().IncreaseCoinCountsEarnedInThisSession(4);
    run().PlayerFailed();
    Framework::AdvertisementModule& ads = *game.parts().ads;
    Framework::FailScreen& fail = *game.parts().fail;
    ASSERT_NE(fail.secondChancereward, nullptr);
    ads.ShowRewarded(*fail.secondChancereward);
    EXPECT_FALSE(run().object().activeSelf()) << "no service answers without the bypass";
    ads.bypassRewardedAds = true;
    // The capture starts after the unanswered call above, so the messages can only come from the
    // bypassed one.
    Engine::ConsoleCapture log;
    ads.ShowRewarded(*fail.secondChancereward);
    EXPECT_TRUE(log.Contains("Showing Rewarded Ad:Second Chance"));
    EXPECT_TRUE(log.Contains("Rewarding in progress"));
    EXPECT_TRUE(run().object().activeSelf());
    EXPECT_TRUE(run().isAdUsedInThisTurn);
    // The reward continues the same run, so its coins stay in the session's count.
    EXPECT_EQ(run().GetCoinsEarnedInThisSession(), 4);
}

TEST_F(SessionTest, TheCoinRewardAddsToTheBalance) {
    store.SetInt("CoinCount", 980);
    Engine::ConsoleCapture log;
    game.data().coinReward().RewardThePlayer(Framework::PlayerDataStore::Of(game.scene()));
    EXPECT_TRUE(log.Contains("Reward The Player"));
    // The reward is 50 coins on top of what is stored: 980 + 50 = 1030.
    EXPECT_EQ(Stored("CoinCount"), 1030);
}

// The interstitial comes at the first check that finds the counter negative, outside a run that
// used a rewarded continue, and resets it to the configured number of plays.
TEST_F(SessionTest, TheInterstitialCadenceCountsRuns) {
    Framework::AdvertisementModule& ads = *game.parts().ads;
    const int playsBetween = game.activeConfig().Get()->gameplayCountBeforeInterstitial;
    struct Case {
        int counter;
        bool adUsed;
        bool shown;
        int after;
    };
    // Only a negative counter shows an ad, so 0 and 5 stay as they are. In the row with a used
    // rewarded ad, -1 is kept and not reset: the interstitial is put off to a later check, not
    // dropped.
    const Case cases[] = {{0, false, false, 0},
                          {-1, false, true, playsBetween},
                          {-3, false, true, playsBetween},
                          {-1, true, false, -1},
                          {5, false, false, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        store.SetInt("GamePlayCountToInterstitial", c.counter);
        // The flag is set by hand, without a run, and every row sets it anew so none depends on
        // the row before.
        run().isAdUsedInThisTurn = c.adUsed;
        Engine::ConsoleCapture log;
        ads.ShowInterstitial();
        EXPECT_EQ(log.Count("Showing Interstitial"), c.shown ? 1 : 0);
        EXPECT_EQ(Stored("GamePlayCountToInterstitial"), c.after);
    }
}

// With two plays between interstitials, the third run's restart shows one; the main menu checks
// each time it opens.
TEST_F(SessionTest, RestartsAndTheMenuCheckTheCadence) {
    Engine::ConsoleCapture log;
    Play();
    run().PlayerFailed();
    run().PlayerRestartedGame();
    EXPECT_EQ(log.Count("Showing Interstitial"), 0);
    EXPECT_EQ(Stored("GamePlayCountToInterstitial"), 0);
    // The counter goes 1 after the first start, 0 after the first restart and -1 after this second
    // one; the ad then shows and resets it to 2.
    run().PlayerFailed();
    run().PlayerRestartedGame();
    EXPECT_EQ(log.Count("Showing Interstitial"), 1);
    EXPECT_EQ(Stored("GamePlayCountToInterstitial"), 2);

    store.SetInt("GamePlayCountToInterstitial", -1);
    run().PlayerQuitTheGame();
    game.parts().mainMenu->OpenDialog();
    // The count rises by one over the quit and the opening together: the check that shows the ad
    // resets the counter to 2, so another check finds nothing due.
    EXPECT_EQ(log.Count("Showing Interstitial"), 2);
    EXPECT_EQ(Stored("GamePlayCountToInterstitial"), 2);
}

TEST_F(SessionTest, LosingTheFocusPausesARunUntilThePlayerContinues) {
    game.RunSeconds(1.0f);
    game.scene().input().LoseFocus();  // at the menu: nothing to pause
    game.RunSeconds(0.5f);
    EXPECT_FALSE(game.parts().pause->object().activeSelf());

    Play();
    // Unlike the loss of focus at the menu, this one meets a running game and must open the pause
    // screen.
    game.scene().input().LoseFocus();
    game.RunSeconds(3.0f);  // the focus coming back is no press: still paused
    EXPECT_TRUE(game.parts().pause->object().activeSelf());
    EXPECT_TRUE(run().isGamePaused);
    EXPECT_FALSE(run().object().activeSelf());
    // Only the player's own press on the button resumes the run and closes the pause screen.
    ASSERT_TRUE(game.scene().eventSystem().ClickButtonNamed("PauseContinueButton"));
    game.RunSeconds(1.0f);
    EXPECT_FALSE(game.parts().pause->object().activeSelf());
    EXPECT_TRUE(run().object().activeSelf());
}

TEST_F(SessionTest, EscapePausesARunAndNothingElse) {
    // At the main menu the key does nothing.
    game.RunSeconds(1.0f);
    game.scene().input().KeyDown("escape");
    game.RunSeconds(0.5f);
    game.scene().input().KeyUp("escape");
    EXPECT_FALSE(game.parts().pause->object().activeSelf());

    Play();
    game.scene().input().KeyDown("escape");
    // The key stays down for the full two seconds, so a held key must pause once and not switch
    // the pause off again.
    game.RunSeconds(2.0f);
    game.scene().input().KeyUp("escape");
    EXPECT_TRUE(game.parts().pause->object().activeSelf());
    EXPECT_FALSE(run().object().activeSelf());
    EXPECT_TRUE(run().isGamePaused);
}
