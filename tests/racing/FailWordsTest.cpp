// The fail window's words on the real scene: "CAUGHT!" when the police ended the run, "CRASHED!"
// otherwise, and the run's coins.
#include <gtest/gtest.h>

#include "support/RacingTestScene.h"
#include "ui/Text.h"
#include "windows/SessionScreens.h"

namespace RacingTest {

class FailWordsTest : public RacingScene {};

TEST_F(FailWordsTest, TheFailWindowSaysCrashedAfterTrafficAndCaughtAfterThePolice) {
    auto& fail = static_cast<Framework::FailScreen&>(*parts->fail);
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    game->IncreaseCoinCountsEarnedInThisSession(7);
    PlaceTrafficAhead(15.0f);
    ASSERT_TRUE(FramesUntil([&] { return IsOpen(parts->fail); }, 600));
    EXPECT_EQ(fail.failTitleText->text, "CRASHED!");
    EXPECT_EQ(fail.runCoinsText->text, std::to_string(game->GetCoinsEarnedInThisSession()));

    // After a restart, at the first step with no traffic, the police catches the car.
    fail.Restart();
    Frames(60);
    game->numberOfStartingNPCGroups = 0;
    SwipeUp();
    ASSERT_TRUE(FramesUntil([&] { return IsOpen(parts->fail); }, 1800));
    EXPECT_EQ(fail.failTitleText->text, "CAUGHT!");
    EXPECT_EQ(fail.runCoinsText->text, std::to_string(game->GetCoinsEarnedInThisSession()));
}

}  // namespace RacingTest
