// The fail window's layout on the real scene: it comes in as the road dims, then the panel, then
// the buttons (CONTINUE never shows alone over the road); CONTINUE stands clear of the panel with
// a countdown ring that empties; without a continue to offer, the buttons move up into its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RacingTestScene.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "windows/SessionScreens.h"

namespace RacingTest {

namespace {

class FailLayoutTest : public RacingScene {
protected:
    Framework::FailScreen& Fail() { return static_cast<Framework::FailScreen&>(*parts->fail); }
    Engine::SceneObject& Part(const char* name) {
        Engine::SceneObject* found = Find(Fail().object(), name);
        EXPECT_TRUE(found) << name;
        return found ? *found : Fail().object();
    }
    static Engine::SceneObject* Find(Engine::SceneObject& at, const std::string& name) {
        if (at.name() == name) return &at;
        for (Engine::SceneObject* child : at.Children())
            if (Engine::SceneObject* found = Find(*child, name)) return found;
        return nullptr;
    }
    void CrashIntoTraffic() {
        PlaceTrafficAhead(15.0f);
        ASSERT_TRUE(FramesUntil([&] { return IsOpen(parts->fail); }, 600));
    }
    // The shown element's rectangle on the screen (y grows upwards).
    std::optional<Engine::Rect> OnScreen(const char* name) {
        std::vector<Engine::UIElement> elements;
        scene->eventSystem().CollectElements(elements);
        for (const Engine::UIElement& e : elements)
            if (e.object->name() == name) return e.screenRect;
        return std::nullopt;
    }
};

}  // namespace

TEST_F(FailLayoutTest, TheRoadDimsThenThePanelComesThenTheButtons) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    Frames(30);
    CrashIntoTraffic();
    const float dimmed = Fail().animatableUIElements.front().endAlpha;
    ASSERT_GT(dimmed, 0.5f);
    auto& restart = *Part("RestartButton").GetComponent<Engine::RectTransform>();
    const float restartOut = restart.anchoredPosition.y;
    int firstDim = -1, firstPanel = -1, firstOffer = -1, firstButton = -1;
    for (int frame = 0; frame < 90; ++frame) {
        const float dim = Part("Backdrop").GetComponent<Engine::Image>()->color.w;
        const float panel = Part("ScorePanel").transform().localScale().x;
        const float offer = Part("ContinueOffer").transform().localScale().x;
        if (firstDim < 0 && dim > 0.0f) firstDim = frame;
        if (firstPanel < 0 && panel > 0.0f) firstPanel = frame;
        if (firstOffer < 0 && offer > 0.0f) {
            firstOffer = frame;
            EXPECT_GT(dim, 0.3f * dimmed) << "CONTINUE comes over a road already dimming";
            EXPECT_GT(panel, 0.0f) << "and after the panel";
        }
        if (firstButton < 0 && restart.anchoredPosition.y != restartOut) firstButton = frame;
        Frames(1);
    }
    EXPECT_LE(firstDim, 1) << "the dim starts as the window opens";
    EXPECT_GT(firstPanel, firstDim);
    EXPECT_GT(firstOffer, firstPanel);
    EXPECT_GT(firstButton, firstOffer);
    // At rest: everything in its place.
    EXPECT_FLOAT_EQ(Part("Backdrop").GetComponent<Engine::Image>()->color.w, dimmed);
    EXPECT_FLOAT_EQ(Part("ContinueOffer").transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(restart.anchoredPosition.y, 0.0f);
}

TEST_F(FailLayoutTest, ContinueStandsClearWithARingThatEmptiesAndWithoutItTheButtonsCloseUp) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    Frames(30);
    CrashIntoTraffic();
    Seconds(1.0f);  // the window has come in
    const auto panel = OnScreen("ScorePanel");
    const auto offered = OnScreen("ContinueWithRewardedAdButton");
    const auto restart = OnScreen("RestartButton");
    ASSERT_TRUE(panel && offered && restart);
    const float gap = panel->min.y - offered->max.y;
    EXPECT_GT(gap, 0.03f * panel->height()) << "CONTINUE keeps clear of the panel";
    EXPECT_LT(restart->max.y, offered->min.y) << "RESTART under CONTINUE";

    // The ring empties over the countdown from the open; the offer stays.
    const Engine::Image& ring = *Fail().continueCountdown;
    const float seconds = Fail().continueCountdownSeconds;
    EXPECT_NEAR(ring.fillAmount, 1.0f - 1.0f / seconds, 0.05f);
    Seconds(seconds * 0.5f - 1.0f);
    EXPECT_NEAR(ring.fillAmount, 0.5f, 0.05f);
    Seconds(seconds);
    EXPECT_EQ(ring.fillAmount, 0.0f);
    EXPECT_TRUE(OnScreen("ContinueWithRewardedAdButton"));

    // Continued once, the next crash offers none: the buttons take CONTINUE's place.
    Fail().CloseTowards(hud);  // as a watched continue ad does
    game->SecondChance();
    Frames(60);
    ASSERT_FALSE(IsOpen(parts->fail));
    SwipeUp();
    Frames(30);
    CrashIntoTraffic();
    Seconds(1.0f);
    EXPECT_FALSE(OnScreen("ContinueWithRewardedAdButton"));
    const auto closedUp = OnScreen("RestartButton");
    ASSERT_TRUE(closedUp);
    EXPECT_NEAR(panel->min.y - closedUp->max.y, gap, 0.5f) << "the same gap under the panel";
    EXPECT_TRUE(OnScreen("FailQuitButton"));

    // A restart offers it again, in the layout with CONTINUE.
    Fail().Restart();
    Frames(60);
    SwipeUp();
    Frames(30);
    CrashIntoTraffic();
    Seconds(1.0f);
    ASSERT_TRUE(OnScreen("ContinueWithRewardedAdButton"));
    EXPECT_NEAR(OnScreen("RestartButton")->max.y, restart->max.y, 0.5f);
    EXPECT_NEAR(Fail().continueCountdown->fillAmount, 1.0f - 1.0f / seconds, 0.05f) << "a full ring again";
}

}  // namespace RacingTest
