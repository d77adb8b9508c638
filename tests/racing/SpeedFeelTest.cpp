// How the speed steps feel on the real scene: the camera's kick on each shift up (the picture's
// wider view and pull back, easing away, while the run's own field of view stays the run's) and
// the speed lines from the third gear on.
#include <gtest/gtest.h>

#include <algorithm>

#include "actors/SpeedFeel.h"
#include "render/Camera.h"
#include "render/CameraKick.h"
#include "support/RacingTestScene.h"

namespace RacingTest {

namespace {

class SpeedFeel : public RacingScene {
protected:
    Engine::CameraKick& Kick() {
        return *game->parts.mainCamera->object().GetComponent<Engine::CameraKick>();
    }
    bool LinesShown() {
        const auto* feel = game->parts.mainCamera->object().GetComponent<Racing::SpeedFeel>();
        return feel->speedLines->activeInHierarchy();
    }
    // The kick's highest strength over the next `seconds`, and whether it is back at rest then.
    float PeakOver(float seconds) {
        float peak = 0.0f;
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            Frames(1);
            peak = std::max(peak, Kick().Strength());
        }
        return peak;
    }
};

}  // namespace

TEST_F(SpeedFeel, EveryShiftUpKicksTheViewWhichSettlesAndTheRunKeepsItsFieldOfView) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    EXPECT_EQ(PeakOver(0.5f), 0.0f) << "the first step starts the car and kicks nothing";
    for (int gear = 2; gear <= 4; ++gear) {
        SwipeUp();
        ASSERT_EQ(game->Lanes().Step(), gear - 1);
        Frames(2);
        EXPECT_GT(Kick().FieldOfViewOffset(), 0.0f) << "gear " << gear;
        EXPECT_GT(Kick().PullOffset(), 0.0f) << "gear " << gear;
        EXPECT_NEAR(PeakOver(1.0f), 1.0f, 1e-4f) << "gear " << gear;
        EXPECT_EQ(Kick().Strength(), 0.0f) << "settled after gear " << gear;
        // The run's own field of view follows its step as before.
        EXPECT_NEAR(game->parts.mainCamera->fieldOfView, Config().fovs[static_cast<std::size_t>(gear - 1)],
                    0.5f);
    }
    SwipeDown();
    EXPECT_EQ(PeakOver(0.5f), 0.0f) << "a shift down kicks nothing";

    // Two shifts in quick succession: the second rises again from where the first is.
    SwipeUp();
    Frames(8);
    const float first = Kick().Strength();
    SwipeDown();
    SwipeUp();
    EXPECT_GE(Kick().Strength(), first * 0.8f) << "no drop back to rest between the kicks";
}

TEST_F(SpeedFeel, SpeedLinesRunFromTheThirdGearWhileTheRoadMoves) {
    game->numberOfStartingNPCGroups = 0;
    StartRun();
    Frames(5);
    EXPECT_FALSE(LinesShown()) << "waiting for the first swipe";
    const bool expected[] = {false, false, true, true, true};  // gears 1 to 5
    for (int gear = 1; gear <= 5; ++gear) {
        SwipeUp();
        Frames(2);
        EXPECT_EQ(LinesShown(), expected[gear - 1]) << "gear " << gear;
    }
    SwipeDown();
    SwipeDown();
    SwipeDown();
    Frames(2);
    EXPECT_FALSE(LinesShown()) << "back in gear 2";
    SwipeUp();
    Frames(2);
    ASSERT_TRUE(LinesShown());
    game->RequestPause();
    Frames(2);
    EXPECT_FALSE(LinesShown()) << "paused";
}

}  // namespace RacingTest
