// The heads-up display on the real scene: its gears, score and coins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RacingTestScene.h"
#include "ui/Text.h"

namespace RacingTest {

using Engine::SceneObject;

namespace {

// Reads the labels in child order, from the first entry to the last. Each entry's first child must
// carry the Text, as neither lookup is checked for null.
std::vector<std::string> GearLabels(const SceneObject& panel) {
    std::vector<std::string> labels;
    for (const SceneObject* gear : panel.Children())
        labels.push_back(gear->GetChild(0)->GetComponent<Engine::Text>()->text);
    return labels;
}

}  // namespace

class HudTest : public RacingScene {};

TEST_F(HudTest, TheGearPanelShowsOneEntryPerStepCountingDownToOne) {
    StartRun();
    SceneObject& panel = *hud->gearPanel;
    // One gear is shown per configured speed. Just the number of speeds matters here, so they
    // share one value.
    const auto steps = [&](int count) {
        Config().straightMovementSpeeds.assign(static_cast<std::size_t>(count), 10.0f);
        hud->ConfigureGearPanel();
    };
    steps(3);
    EXPECT_EQ(GearLabels(panel), (std::vector<std::string>{"3", "2", "1"}));
    steps(5);  // grown from three
    EXPECT_EQ(GearLabels(panel), (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    // A copy of the child pointers: comparing it later proves that the same objects were kept, not
    // rebuilt with equal labels.
    const std::vector<SceneObject*> five = panel.Children();
    steps(5);  // again: nothing changes
    EXPECT_EQ(panel.Children(), five);
    steps(7);
    // The entries labelled 7 and 6. Removing them leaves 5 to 1 without relabelling. The pointers
    // are later compared but never dereferenced, since their objects may be gone.
    const SceneObject* first = panel.GetChild(0);
    const SceneObject* second = panel.GetChild(1);
    steps(5);  // shrunk from seven: the first two go at once
    EXPECT_EQ(GearLabels(panel), (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    for (const SceneObject* gear : panel.Children()) {
        EXPECT_NE(gear, first);
        EXPECT_NE(gear, second);
    }
}

TEST_F(HudTest, TheDisplayShowsTheRunsScoreAndCoins) {
    StartRun();
    EXPECT_EQ(hud->scoreText->text, "0");
    EXPECT_EQ(hud->coinsText->text, "0");
    game->SetScore(1234);
    game->IncreaseCoinCountsEarnedInThisSession(17);
    // No frame runs in between, so the texts must change within the calls themselves.
    EXPECT_EQ(hud->scoreText->text, "1234");
    EXPECT_EQ(hud->coinsText->text, "17");
    EXPECT_TRUE(hud->firstActionTutorial->activeSelf());
    EXPECT_FALSE(hud->highSpeedParticles->activeSelf());
}

}  // namespace RacingTest
