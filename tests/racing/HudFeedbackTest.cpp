// The display's feedback on a run, on the real scene: the "swipe up" prompt at every start, the
// coin pops, the power-up banner, the crash's impact frame and the police meter.
#include <gtest/gtest.h>

#include "hud/RunFeedback.h"
#include "support/RacingTestScene.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace RacingTest {

namespace {

// The tests steer the run through game and the scene's helpers, let frames pass, and then read
// what the display shows. The swipe prompt is read from hud itself, the other feedback from the
// RunFeedback component on the same object.
class HudFeedback : public RacingScene {
protected:
    Racing::RunFeedback& Feedback() { return *hud->object().GetComponent<Racing::RunFeedback>(); }
    bool PromptShown() { return hud->firstActionTutorial->activeInHierarchy(); }
    void CrashIntoTraffic() {
        PlaceTrafficAhead(15.0f);
        ASSERT_TRUE(FramesUntil([&] { return IsOpen(parts->fail); }, 600));
    }
};

}  // namespace

TEST_F(HudFeedback, TheSwipeUpPromptAsksAtEveryStartOfARun) {
    game->numberOfStartingNPCGroups = 0;
    StartRun();
    EXPECT_TRUE(PromptShown()) << "first start";
    SwipeUp();
    EXPECT_FALSE(PromptShown());
    Frames(60);
    CrashIntoTraffic();
    // The second chance and the restart below are called on the game directly, without the fail
    // window's buttons; the frames after each give the display time to return to the start of a
    // run.
    game->SecondChance();
    Frames(60);
    EXPECT_TRUE(PromptShown()) << "after a continue";
    SwipeUp();
    EXPECT_FALSE(PromptShown());
    Frames(60);
    CrashIntoTraffic();
    game->PlayerRestartedGame();
    Frames(60);
    EXPECT_TRUE(PromptShown()) << "after a restart";
}

TEST_F(HudFeedback, CoinsPopAndPowerUpsAndCrashesAreAnnounced) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    Frames(10);
    auto shownPops = [&] {
        std::vector<std::string> texts;
        // Pops are judged by whether their object is active in the scene, so a hidden pop that
        // still holds an old text does not count.
        for (const auto& pop : Feedback().coinPops)
            if (pop->object().activeInHierarchy()) texts.push_back(pop->text);
        return texts;
    };
    EXPECT_TRUE(shownPops().empty());
    game->IncreaseCoinCountsEarnedInThisSession(1);
    Frames(1);
    EXPECT_EQ(shownPops(), std::vector<std::string>{"+1"});
    // This gain comes one frame after the first, while "+1" is still up, so the amounts add up in
    // one pop: 1 + 2 reads "+3".
    game->IncreaseCoinCountsEarnedInThisSession(2);
    Frames(1);
    EXPECT_EQ(shownPops(), std::vector<std::string>{"+3"}) << "one pulse, not two pops stacked";
    Seconds(Feedback().kPopSeconds + 0.1f);
    EXPECT_TRUE(shownPops().empty()) << "pops fade away";

    // Switching the indicator on is enough to bring up the banner; no pickup is needed on the
    // road.
    hud->doubleIndicator->SetActive(true);  // a doubler starts
    Frames(1);
    ASSERT_TRUE(Feedback().powerUpLabel->object().activeInHierarchy());
    EXPECT_EQ(Feedback().powerUpLabel->text, "DOUBLE SCORE!");
    EXPECT_GT(Feedback().powerUpLabel->object().transform().localScale().x, 1.3f) << "it pops in from large";
    Seconds(Feedback().kPopInSeconds + 0.2f);
    EXPECT_NEAR(Feedback().powerUpLabel->object().transform().localScale().x, 1.0f, 0.01f);
    // Added to the wait above, this is more than kLabelSeconds since the banner appeared.
    Seconds(Feedback().kLabelSeconds);
    EXPECT_FALSE(Feedback().powerUpLabel->object().activeInHierarchy());
    hud->doubleIndicator->SetActive(false);

    EXPECT_FALSE(Feedback().crashFlash->object().activeInHierarchy());
    PlaceTrafficAhead(12.0f);
    // The wait ends at the failure, not at the fail window, because the impact frame is brief and
    // must be caught while it shows.
    ASSERT_TRUE(FramesUntil([&] { return game->IsFailing(); }, 300));
    Frames(1);
    // The impact frame darkens the picture (it never whitens it) and clears at once.
    EXPECT_TRUE(Feedback().crashFlash->object().activeInHierarchy());
    const Engine::Vector4 frame = Feedback().crashFlash->color;
    // The three colour channels together stay under 0.2, which is close to black, while the alpha
    // above 0.2 makes sure the dark frame can be seen at all.
    EXPECT_LT(frame.x + frame.y + frame.z, 0.2f);
    EXPECT_GT(frame.w, 0.2f);
    Seconds(Feedback().kFlashSeconds + 0.05f);
    EXPECT_FALSE(Feedback().crashFlash->object().activeInHierarchy());

    // A power-up that lands in its icon while the car lies crashed is not announced.
    hud->magnetIndicator->SetActive(true);
    Frames(2);
    EXPECT_FALSE(Feedback().powerUpLabel->object().activeInHierarchy());
}

TEST_F(HudFeedback, ThePoliceMeterFillsAsThePoliceClosesIn) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    Frames(30);
    EXPECT_FALSE(Feedback().policeMeter->activeInHierarchy()) << "the police still waits";
    ASSERT_TRUE(FramesUntil([&] { return Feedback().policeMeter->activeInHierarchy(); }, 600));
    const float early = Feedback().policeMeterFill->fillAmount;
    ASSERT_TRUE(FramesUntil([&] { return PoliceGap() < 8.0f; }, 600));
    Frames(1);
    // The fill is compared with its value when the meter first appeared, so the test holds
    // whatever level it starts from.
    EXPECT_GT(Feedback().policeMeterFill->fillAmount, early + 0.3f);
}

}  // namespace RacingTest
