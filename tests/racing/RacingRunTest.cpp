// The racing run on the real scene: the start, lanes and gears, the score, difficulty, the road's
// streaming and the placement of coins and power-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "actors/NPCVehicle.h"
#include "actors/PoliceBarrier.h"
#include "actors/PowerUp.h"
#include "animation/Animator.h"
#include "input/Input.h"
#include "log/Console.h"
#include "render/Camera.h"
#include "support/RacingTestScene.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace RacingTest {

using Engine::ConsoleCapture;
using Engine::SceneObject;
using Racing::Swipe;

namespace {

// Counts direct children by their own flag, so objects parked inactive under the same parent are
// left out. The parent's child count alone would include them and say nothing about what is on the
// road.
int ActiveChildren(const SceneObject* parent) {
    int count = 0;
    for (const SceneObject* child : parent->Children()) count += child->activeSelf() ? 1 : 0;
    return count;
}

// The police speed cut writes its velocity before and after.
int PoliceVelocityLines(const ConsoleCapture& log) {
    int lines = 0;
    // rfind with start position 0 can match only at the very beginning, so it works as a prefix
    // test. A line that mentions the velocity further in is not counted. One speed cut yields two
    // lines here.
    for (const auto& line : log.Texts()) lines += line.rfind("Police's Velocity: ", 0) == 0 ? 1 : 0;
    return lines;
}

// Lanes differ in z, while the road runs along x. The lane number must be valid: the cast turns a
// negative one into a huge index.
float LaneZ(const RacingCoreGame& game, int lane) {
    return game.parts.lanes[static_cast<std::size_t>(lane)]->transform().position().z;
}

}  // namespace

// Adds nothing to RacingScene except a suite name for these tests. GoogleTest builds a new fixture
// object for each TEST_F, so a test sets up its own run before it looks at anything.
class RacingRunTest : public RacingScene {};

TEST_F(RacingRunTest, BeforeTheFirstUpwardSwipeNothingMovesAndOtherSwipesStayPending) {
    StartRun();
    const float startX = Car().x;
    SwipeLeft();
    Frames(30);
    EXPECT_EQ(game->Swipes().Pending(), Swipe::Left);  // not consumed while waiting
    // The second direction takes the other route through the waiting state: the run must stay
    // paused after a downward swipe as well as after a left one.
    SwipeDown();
    Frames(30);
    EXPECT_TRUE(game->isGamePaused);
    EXPECT_EQ(game->GetScore(), 0);
    EXPECT_EQ(Car().x, startX);
    EXPECT_EQ(PoliceBody().velocity, Engine::Vector3(0.0f));
    EXPECT_TRUE(hud->firstActionTutorial->activeSelf());
}

TEST_F(RacingRunTest, TheFirstUpwardSwipeStartsTheRunAndSelectsStepZeroInTheSameFrame) {
    StartRun();
    ConsoleCapture log;
    // Press and release are fed by hand so that exactly one frame runs after the release; all the
    // expectations below must hold within that frame. The move from (270, 300) to (270, 500) is
    // 200 upward, because y grows towards the top.
    scene->input().PointerDown({270, 300});
    Frames(1);
    scene->input().PointerUp({270, 500});
    Frames(1);
    EXPECT_TRUE(log.Contains("started the game"));
    EXPECT_FALSE(game->isGamePaused);
    EXPECT_FALSE(game->IsWaitingForFirstSwipe());
    EXPECT_EQ(game->Lanes().Step(), 0);
    EXPECT_EQ(game->Swipes().Pending(), Swipe::None);
    EXPECT_FALSE(hud->firstActionTutorial->activeSelf());
    EXPECT_TRUE(game->Police().IsWaiting());
    // An animator clears a trigger once a transition takes it. Either the state has already been
    // entered or the trigger is still waiting, and both show that the move was requested.
    EXPECT_TRUE(game->parts.movingAnimator->IsInState("Moving") ||
                game->parts.movingAnimator->IsTriggerSet("Move"));
    // The gear of step 0 is the last entry of the panel, now green.
    SceneObject* panel = hud->gearPanel.Get();
    const Engine::Image* gear = panel->GetChild(panel->ChildCount() - 1)->GetComponent<Engine::Image>();
    EXPECT_EQ(gear->color, Engine::Vector4(0, 1, 0, 1));
}

TEST_F(RacingRunTest, GearsFollowTheSpeedTableAndTheCarApproachesEachStep) {
    // Set before the run starts, because the start places this many groups and the running game
    // tops the queue up to the same number. Zero therefore keeps the road empty for the whole
    // test.
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    const int steps = static_cast<int>(Config().straightMovementSpeeds.size());
    EXPECT_EQ(hud->gearPanel->ChildCount(), steps);
    // The run is already at step 0, so the count starts at 1: with five speeds, four swipes reach
    // index 4, the last one.
    for (int i = 1; i < steps; ++i) SwipeUp();
    EXPECT_EQ(game->Lanes().Step(), steps - 1);
    SwipeUp();  // at the top an upward swipe changes nothing
    EXPECT_EQ(game->Lanes().Step(), steps - 1);
    EXPECT_TRUE(game->Lanes().TopSpeedParticles()->activeSelf());
    EXPECT_TRUE(hud->highSpeedParticles->activeSelf());
    // Speed and field of view approach the values of the selected step gradually, so they are
    // compared only after some seconds, and with a tolerance.
    Seconds(4.0f);
    const float top = Config().straightMovementSpeeds.back();
    // The car drives towards negative x, hence the minus sign. The tolerance is two percent of the
    // speed: for a top speed of 50, anything from -51 to -49 passes.
    EXPECT_NEAR(CarVelocityX(), -top, top * 0.02f);
    EXPECT_NEAR(game->parts.mainCamera->fieldOfView, Config().fovs.back(), 0.5f);

    SwipeDown();
    EXPECT_EQ(game->Lanes().Step(), steps - 2);
    EXPECT_FALSE(game->Lanes().TopSpeedParticles()->activeSelf());
    EXPECT_FALSE(hud->highSpeedParticles->activeSelf());
    // The count of requests is used rather than the trigger's current state, since a transition
    // may already have consumed the trigger.
    EXPECT_GE(game->Lanes().RearLightsAnimator()->TriggerSetCount("LightsOn"), 1);
}

TEST_F(RacingRunTest, ASingleLaneChangeMovesTheCarThenThePoliceFollowsAfterItsDelay) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    Seconds(Config().timeBeforePoliceStarts);  // the chase is on: its speed can be cut
    ASSERT_TRUE(game->Police().IsChasing());
    ConsoleCapture log;
    // Taken before the swipe, because the cut happens while the swipe is handled. Forward velocity
    // is negative, so a slower police car has the greater value.
    const float policeBefore = PoliceBody().velocity.x;
    SwipeLeft();
    const double swipedAt = scene->time().time;
    // The run starts in lane 0 and lane numbers grow to the left, so one left swipe gives lane 1.
    EXPECT_EQ(game->Lanes().Lane(), 1);
    EXPECT_EQ(game->parts.laneChangingAnimator->TriggerSetCount("MoveToLeft"), 1);
    EXPECT_EQ(PoliceVelocityLines(log), 2);            // before and after the one cut
    EXPECT_GT(PoliceBody().velocity.x, policeBefore);  // slower (less negative)

    ASSERT_TRUE(FramesUntil([&] { return !game->Lanes().IsChangingLane(); }, 120));
    EXPECT_LT(scene->time().time - swipedAt, 0.5);  // a fraction of a second
    // An exact comparison: when the change ends, the car must stand on the lane's own z. A small
    // remainder left by the sideways motion would fail here.
    EXPECT_EQ(Car().z, LaneZ(*game, 1));
    // A trigger still set after the change would play the same animation again at the next
    // opportunity.
    EXPECT_FALSE(game->parts.laneChangingAnimator->IsTriggerSet("MoveToLeft"));
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("police is changing lane"); }, 120));
    // The time of the swipe was read after the helper had run its frames, and the log is looked at
    // only between frames, so the measured delay can be off by a frame or so.
    EXPECT_NEAR(scene->time().time - swipedAt, Config().policeLaneChangeDelay, 2 * kFrame);
    Seconds(0.5f);
    EXPECT_NEAR(game->parts.policeVehicle->transform().position().z, LaneZ(*game, 1), 1e-3f);
    // Counted after the extra half second, so a second follow-up to the same swipe would show up
    // as well.
    EXPECT_EQ(log.Count("police is changing lane"), 1);
}

TEST_F(RacingRunTest, ADoubleLaneChangeHeadsForTheSecondLaneWithOneFollowUpAndOneCut) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    Seconds(Config().timeBeforePoliceStarts + 0.5f);
    ConsoleCapture log;
    // The key is pressed and released by hand with a single frame between the presses, so the
    // second one arrives while the first change is still under way. The assertion on
    // IsChangingLane guards that condition; without it this would be two separate changes.
    scene->input().KeyDown("left");
    Frames(1);
    scene->input().KeyUp("left");
    ASSERT_TRUE(game->Lanes().IsChangingLane());
    scene->input().KeyDown("left");
    Frames(1);
    scene->input().KeyUp("left");
    EXPECT_EQ(game->Lanes().Lane(), 2);
    EXPECT_EQ(game->parts.laneChangingAnimator->TriggerSetCount("MoveToLeft"), 1);
    // The second press fires the double trigger and leaves the single one at a count of one, so
    // each press asks for its own animation.
    EXPECT_EQ(game->parts.laneChangingAnimator->TriggerSetCount("MoveToLeftDouble"), 1);
    ASSERT_TRUE(FramesUntil([&] { return !game->Lanes().IsChangingLane(); }, 120));
    EXPECT_EQ(Car().z, LaneZ(*game, 2));
    for (const char* trigger : {"MoveToLeft", "MoveToRight", "MoveToLeftDouble", "MoveToRightDouble"})
        EXPECT_FALSE(game->parts.laneChangingAnimator->IsTriggerSet(trigger)) << trigger;
    Seconds(Config().policeLaneChangeDelay + 0.5f);
    EXPECT_EQ(log.Count("police is changing lane"), 1);
    // Two lines are the before and after of one cut: the second press extends the change under way
    // and does not slow the police again.
    EXPECT_EQ(PoliceVelocityLines(log), 2);
    EXPECT_NEAR(game->parts.policeVehicle->transform().position().z, LaneZ(*game, 2), 1e-3f);

    // At the leftmost lane a left swipe changes nothing; a right swipe cuts no police speed.
    log.Clear();
    SwipeLeft();
    EXPECT_EQ(game->Lanes().Lane(), 2);
    SwipeRight();
    EXPECT_EQ(game->Lanes().Lane(), 1);
    EXPECT_EQ(PoliceVelocityLines(log), 0);
}

TEST_F(RacingRunTest, EveryAdvancingPhysicsStepScoresOnceAndTwiceWithTheDoubler) {
    StartDriving();
    Seconds(0.5f);
    // Only steps in which the car advances score, so it must already be moving when counting
    // begins.
    ASSERT_LT(CarVelocityX(), 0.0f);
    // The score is compared with the number of physics steps, not with seconds, because a second
    // of frames need not hold a fixed number of steps. If 50 steps pass, the score must rise by
    // 50, and by 100 with the doubler.
    const long long stepsBefore = scene->time().fixedStepCount;
    const int scoreBefore = game->GetScore();
    Seconds(1.0f);
    EXPECT_EQ(game->GetScore() - scoreBefore, scene->time().fixedStepCount - stepsBefore);
    EXPECT_EQ(hud->scoreText->text, std::to_string(game->GetScore()));

    game->parts.doubleScore->StartPowerUp();
    ASSERT_EQ(game->Pickups().ScoreStep(), 2);
    const long long doubledFrom = scene->time().fixedStepCount;
    const int doubledScore = game->GetScore();
    Seconds(1.0f);
    EXPECT_EQ(game->GetScore() - doubledScore, 2 * (scene->time().fixedStepCount - doubledFrom));
}

TEST_F(RacingRunTest, DifficultyClimbsToTheTopFallsToTheLowerLimitAndClimbsAgain) {
    game->numberOfStartingNPCGroups = 0;  // an empty road: the car cannot crash
    StartDriving();
    Seconds(0.3f);
    const int interval = Config().difficultyChangeInterval;
    ASSERT_EQ(game->parts.difficulties.size(), 4u);
    ASSERT_EQ(Config().difficultyFluctuationLowerLimit, 1);
    // Four levels make 3 the top, and the lower limit is 1. From level 0 the climb gives 1, 2, 3,
    // the fall gives 2, 1, and there the direction turns again, giving 2. Level 0 is not reached a
    // second time.
    const int expected[] = {1, 2, 3, 2, 1, 2};
    int lastChange = game->Road().LastDifficultyChangeScore();
    for (int level : expected) {
        // One point short of the change, the level stays; the next advancing step changes it.
        game->SetScore(lastChange + interval - 1);
        FramesUntil([&] { return game->GetScore() >= lastChange + interval; }, 10);
        const int before = game->Road().DifficultyLevel();
        ASSERT_TRUE(FramesUntil([&] { return game->Road().DifficultyLevel() != before; }, 10));
        EXPECT_EQ(game->Road().DifficultyLevel(), level);
        // The level changes on the step that takes the score past the interval. With an interval
        // of 100 and a last change at 0, the score is set to 99, a step makes it 100 without a
        // change, and the step to 101 changes the level and records 101. The next interval counts
        // from there.
        EXPECT_EQ(game->Road().LastDifficultyChangeScore(), lastChange + interval + 1);
        EXPECT_EQ(game->Road().LevelGroups().size(),
                  game->parts.difficulties[static_cast<std::size_t>(level)].vehicleGroup.size());
        lastChange = game->Road().LastDifficultyChangeScore();
    }
}

TEST_F(RacingRunTest, BarriersWaitForTenGroupsAndKeepTwoGroupsBetweenThem) {
    game->numberOfStartingNPCGroups = 0;
    StartRun();
    // Certainty removes the random draw, so the pattern below depends only on the two counting
    // rules. Groups are then spawned directly, without driving.
    Config().policeBarrierSpawnChance = 1.0f;  // every eligible placement becomes a barrier
    for (int i = 0; i < 30; ++i) game->SpawnNPCGroup();
    // Oldest first.
    std::vector<bool> isBarrier;
    // New groups go to the front of the queue, so it is walked backwards to get the order of
    // placement.
    for (auto it = game->Road().Groups().rbegin(); it != game->Road().Groups().rend(); ++it)
        isBarrier.push_back((*it)->GetComponent<Racing::PoliceBarrier>() != nullptr);
    const int needed = Config().numberOfSpawnedVehiclesNeededToStartPoliceBarrier;
    const int between = Config().numberOfSpawnedVehiclesNeededToSpawnNextPoliceBarrier;
    for (int i = 0; i < needed; ++i) EXPECT_FALSE(isBarrier[static_cast<std::size_t>(i)]) << i;
    EXPECT_TRUE(isBarrier[static_cast<std::size_t>(needed)]);
    int sinceBarrier = 0;
    // With 10 needed and 2 between, placements 0 to 9 are groups and 10 is the first barrier. Then
    // 11 and 12 are groups, 13 is a barrier, and so on every third placement.
    for (std::size_t i = static_cast<std::size_t>(needed) + 1; i < isBarrier.size(); ++i) {
        if (isBarrier[i]) {
            EXPECT_EQ(sinceBarrier, between) << "placement " << i;
            sinceBarrier = 0;
        } else {
            ++sinceBarrier;
        }
    }
    // A barrier stands its distance beyond the group before it; the next group starts at its end.
    const auto& groups = game->Road().Groups();
    // Index i + 1 is the neighbour placed before and i - 1 the one placed after. The bounds leave
    // out both ends of the queue, where one of the two does not exist.
    for (std::size_t i = 1; i + 1 < groups.size(); ++i) {
        if (!groups[i]->GetComponent<Racing::PoliceBarrier>()) continue;
        const float before = groups[i + 1]->FindChild("EndPoint")->transform().position().x;
        EXPECT_FLOAT_EQ(groups[i]->transform().position().x, before - Config().policeBarrierSpawnDistance);
        EXPECT_FLOAT_EQ(groups[i - 1]->transform().position().x,
                        groups[i]->FindChild("EndPoint")->transform().position().x);
    }
}

TEST_F(RacingRunTest, CoinGroupsAndPowerUpsArePlacedAtTheirDistances) {
    game->numberOfStartingNPCGroups = 0;
    StartRun();
    const GameConfig& config = Config();
    SceneObject* coins = game->parts.spawnedCoins.Get();
    SceneObject* powerUps = game->parts.spawnedPowerUps.Get();
    ASSERT_EQ(ActiveChildren(coins), 1);
    ASSERT_EQ(ActiveChildren(powerUps), 1);
    const float middleZ = game->parts.collectibleLanes[1]->transform().position().z;
    const float firstCoinX = game->Pickups().LastCoinGroupPosition().x;
    // Ahead means a smaller x, so the car's x minus the group's x is the positive distance in
    // front of the car.
    EXPECT_GE(Car().x - firstCoinX, config.minCoinSpawnDistance);
    EXPECT_LE(Car().x - firstCoinX, config.maxCoinSpawnDistance);
    EXPECT_FLOAT_EQ(game->Pickups().LastCoinGroupPosition().z, middleZ);
    EXPECT_FLOAT_EQ(game->Pickups().LastPowerUp()->transform().position().x, Car().x - 100.0f);
    Frames(60);
    EXPECT_EQ(ActiveChildren(coins), 1);  // nothing new while the run waits

    SwipeUp();
    // The first running frame places a group right at the placement distance (no gap drawn yet).
    EXPECT_EQ(ActiveChildren(coins), 2);
    EXPECT_NEAR(game->Pickups().LastCoinGroupPosition().x, Car().x - config.coinSpawnDistanceFromPlayer,
                1.0f);
    for (int i = 1; i < static_cast<int>(config.straightMovementSpeeds.size()); ++i) SwipeUp();
    float lastCoinX = game->Pickups().LastCoinGroupPosition().x;
    // Each placement draws a new gap, so a changed gap is the sign that a power-up was placed in
    // the frame just run.
    float drawnPowerUpGap = game->Pickups().NextPowerUpGap();
    std::vector<float> powerUpZ;
    int coinGroups = 0;
    int placedPowerUps = 0;
    float carX = Car().x;
    for (int frame = 0; frame < 60 * 25; ++frame) {
        // The gap, the last power-up and the point are read before the frame, because a placement
        // within it replaces them. The old values are the ones that decided whether the placement
        // was due.
        const float gap = game->Pickups().NextCoinGap();
        const float lastPowerUpX = game->Pickups().LastPowerUp()->transform().position().x;
        const float powerUpPoint = game->Pickups().PowerUpPoint().x;
        Frames(1);
        if (game->Pickups().LastCoinGroupPosition().x != lastCoinX) {
            // Positive because the new group has the smaller x. With the last group at -200, a gap
            // of 60 and a new one at -260.5, this is 60.5, which must be at least the gap and at
            // most one physics step of travel beyond it.
            const float placed = lastCoinX - game->Pickups().LastCoinGroupPosition().x;
            EXPECT_GE(placed, gap);
            // Within one physics step of the car's motion past the point where it was due.
            EXPECT_LE(placed, gap + std::fabs(CarVelocityX()) * scene->time().fixedDeltaTime + 0.01f);
            EXPECT_FLOAT_EQ(game->Pickups().LastCoinGroupPosition().z, middleZ);
            EXPECT_GE(game->Pickups().NextCoinGap(), config.minCoinSpawnDistance);
            EXPECT_LE(game->Pickups().NextCoinGap(), config.maxCoinSpawnDistance);
            lastCoinX = game->Pickups().LastCoinGroupPosition().x;
            ++coinGroups;
        }
        if (game->Pickups().NextPowerUpGap() != drawnPowerUpGap) {
            // Placed 100 ahead of where the car was a frame ago, once the last one lay its gap
            // behind that point.
            const SceneObject* powerUp = game->Pickups().LastPowerUp();
            EXPECT_FLOAT_EQ(powerUp->transform().position().x, carX - 100.0f);
            EXPECT_GE(lastPowerUpX - powerUpPoint, drawnPowerUpGap);
            EXPECT_GE(game->Pickups().NextPowerUpGap(), config.minPowerUpSpawnDistance);
            EXPECT_LE(game->Pickups().NextPowerUpGap(), config.maxPowerUpSpawnDistance);
            powerUpZ.push_back(powerUp->transform().position().z);
            drawnPowerUpGap = game->Pickups().NextPowerUpGap();
            ++placedPowerUps;
        }
        carX = Car().x;
    }
    EXPECT_GT(coinGroups, 3);
    EXPECT_GT(placedPowerUps, 1);
    // Coin groups keep to the middle collectible lane, but a power-up may lie on any of them, so
    // its z has to match one of the lanes.
    for (float z : powerUpZ) {
        bool onALane = false;
        for (const auto& lane : game->parts.collectibleLanes)
            onALane |= std::fabs(lane->transform().position().z - z) < 1e-4f;
        EXPECT_TRUE(onALane) << z;
    }
}

TEST_F(RacingRunTest, SectorsStreamAheadWithAtMostThreeOnTheRoad) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    for (int i = 1; i < static_cast<int>(Config().straightMovementSpeeds.size()); ++i) SwipeUp();
    ConsoleCapture log;
    const float startX = Car().x;
    Seconds(20.0f);
    // Without this distance the limits on sectors would prove little, since a car that hardly
    // moved would need no new ones.
    ASSERT_LT(Car().x, startX - 400.0f);
    EXPECT_GE(log.Count("new sector has spawned"), 2);
    EXPECT_LE(ActiveChildren(game->parts.spawnedSectors.Get()), 3);
    // The newest sector lies ahead of the car, the road below the car is one of the three.
    EXPECT_LT(game->Road().SectorEndPoint()->transform().position().x, Car().x);
    EXPECT_TRUE(game->Road().Sector(1));
}

TEST_F(RacingRunTest, TheTrafficQueueIsToppedUpOneGroupPerFrame) {
    StartRun();
    EXPECT_EQ(static_cast<int>(game->Road().Groups().size()), game->numberOfStartingNPCGroups);
    SwipeUp();
    // Raised by hand in place of real passing traffic. The back of the queue is its oldest group,
    // and each call removes it at once, so the second call gets a different group. From five
    // groups the size goes to 3, then 4 and 5 over the next two frames.
    game->events.trafficPassed.Raise(*game->Road().Groups().back());
    game->events.trafficPassed.Raise(*game->Road().Groups().back());
    ASSERT_EQ(static_cast<int>(game->Road().Groups().size()), game->numberOfStartingNPCGroups - 2);
    Frames(1);
    EXPECT_EQ(static_cast<int>(game->Road().Groups().size()), game->numberOfStartingNPCGroups - 1);
    Frames(1);
    EXPECT_EQ(static_cast<int>(game->Road().Groups().size()), game->numberOfStartingNPCGroups);
    // A removed group's visuals went back to the pool's parent, none stays inside a group.
    for (const SceneObject* visual : game->parts.spawnedVehicleVisuals->Children())
        EXPECT_FALSE(visual->activeSelf());
}

}  // namespace RacingTest

namespace RacingTest {

// Every traffic group and every barrier of every level leaves a lane open all along itself,
// with room for the car to pass.
TEST_F(RacingRunTest, EveryRowOfTrafficAndEveryBarrierLeavesALaneOpen) {
    const auto lanesBlockedAt = [&](const SceneObject& root, float x) {
        // One flag per lane, so that two cars in the same lane count as one blocked lane.
        std::vector<bool> blocked(game->parts.lanes.size(), false);
        for (const SceneObject* child : root.Children()) {
            if (child->name() == "EndPoint") continue;
            const float carX = child->transform().localPosition().x;
            // Both positions are local to the group. With a car at 0, one at -4 counts as beside
            // it and one at -5 does not.
            if (std::fabs(carX - x) > 4.2f) continue;  // a car length apart: not side by side
            for (std::size_t lane = 0; lane < blocked.size(); ++lane)
                if (std::fabs(game->parts.lanes[lane]->transform().position().z -
                              child->transform().localPosition().z) < 1.0f)
                    blocked[lane] = true;
        }
        return static_cast<int>(std::count(blocked.begin(), blocked.end(), true));
    };
    for (std::size_t level = 0; level < game->parts.difficulties.size(); ++level) {
        std::vector<SceneObject*> rows;
        for (const auto& t : game->parts.difficulties[level].vehicleGroup) rows.push_back(t.Get());
        for (const auto& t : game->parts.difficulties[level].policeBarriers) rows.push_back(t.Get());
        for (const SceneObject* row : rows) {
            // Each car in turn is the centre of the comparison, so every place where cars stand
            // side by side is examined. If all lanes were blocked around one of them, the count
            // would equal the number of lanes and the expectation would fail.
            for (const SceneObject* car : row->Children()) {
                if (car->name() == "EndPoint") continue;
                EXPECT_LT(lanesBlockedAt(*row, car->transform().localPosition().x),
                          static_cast<int>(game->parts.lanes.size()))
                    << row->name() << " in level " << level;
            }
        }
    }
    // Later levels carry more cars per length of road.
    const auto density = [&](std::size_t level) {
        double cars = 0.0;
        double length = 0.0;
        for (const auto& t : game->parts.difficulties[level].vehicleGroup) {
            // One child is the EndPoint marker, not a car. It lies at a negative local x, so its
            // negated x is the group's length. Six cars on a length of 120 give a density of 0.05.
            cars += t->ChildCount() - 1;
            length += -t->FindChild("EndPoint")->transform().localPosition().x;
        }
        return cars / length;
    };
    for (std::size_t level = 1; level < game->parts.difficulties.size(); ++level)
        EXPECT_GT(density(level), density(level - 1));
}

}  // namespace RacingTest

namespace RacingTest {

TEST_F(RacingRunTest, DifficultyStaysPutWithOneLevelOrALowerLimitAtTheTop) {
    struct Case {
        std::size_t levels;
        int lowerLimit;
        std::vector<int> expected;  // the level after each interval's worth of score
    };
    // One level has nowhere to go and stays at 0. With four levels and a limit of 3 the climb ends
    // at 3 and cannot fall. With -5 the fall goes down to 0, and then the climb starts over.
    const Case cases[] = {
        {1, 1, {0, 0, 0}},
        {4, 3, {1, 2, 3, 3, 3}},
        {4, -5, {1, 2, 3, 2, 1, 0, 1}},  // a limit below the first level counts as the first
    };
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    // A copy, not a reference: the loop overwrites the game's own list, and the cases with four
    // levels come after the one that cuts it to a single level.
    const auto levels = game->parts.difficulties;
    for (const Case& c : cases) {
        game->parts.difficulties.assign(levels.begin(),
                                        levels.begin() + static_cast<std::ptrdiff_t>(c.levels));
        Config().difficultyFluctuationLowerLimit = c.lowerLimit;
        // Called once the list and the limit of this case are in place, so each case climbs from
        // level 0 whatever level the previous one ended on.
        game->RestartDifficulty();
        game->SetScore(0);
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            // The score is put exactly on the interval, where the level has not changed yet. The
            // next scoring step passes it, so the level can be read as soon as the score has
            // grown.
            game->SetScore(game->Road().LastDifficultyChangeScore() + Config().difficultyChangeInterval);
            const int before = game->GetScore();
            ASSERT_TRUE(FramesUntil([&] { return game->GetScore() > before; }, 10));
            seen.push_back(game->Road().DifficultyLevel());
        }
        EXPECT_EQ(seen, c.expected) << c.levels << " levels, lower limit " << c.lowerLimit;
    }
}

TEST_F(RacingRunTest, AShiftDownCutsThePoliceSpeedByItsPercentage) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    // The car goes up to step 1 first, because a shift down needs a lower step to go to.
    SwipeUp();
    ASSERT_FALSE(game->Police().IsChasing());  // nothing else sets the police velocity yet
    Config().policeSlowDownPercentageOnAvatarSlowDown = 15.0f;
    PoliceBody().velocity = {-10.0f, 0.0f, 0.3f};  // the police's body keeps its height
    ConsoleCapture log;
    scene->input().KeyDown("down");
    Frames(1);
    EXPECT_TRUE(log.Contains("Police's Velocity: (-10, 0, 0.3)"));
    // Fifteen percent off leaves 0.85 of the forward speed: -10 becomes -8.5. The sideways 0.3 is
    // not scaled but becomes 0.
    EXPECT_TRUE(log.Contains("Police's Velocity: (-8.5, 0, 0)"));
}

// A copy (what instantiation makes) is a new run on the same parts and designer values: it keeps
// the configuration and the swipe thresholds and starts waiting for its first swipe, with the
// lanes, the road, the pickups and the police afresh.
TEST_F(RacingRunTest, ACopiedRunKeepsItsDesignerValuesAndSwipeThresholdsAndStartsAfresh) {
    StartDriving();
    Frames(30);
    game->pitchChangeAmount = 0.25f;
    game->numberOfStartingNPCGroups = 3;
    game->SetSwipeThresholds(120.0f, 0.75f);
    // Doubles the original's coins, so the copy's worth of 1 further down shows that a running
    // bonus is not carried over.
    game->events.doublingStarted.Raise(true, true);
    // These conditions make the original differ from a waiting run in each respect. If it were
    // still waiting, the copy's fresh state would prove nothing.
    ASSERT_FALSE(game->IsWaitingForFirstSwipe());
    ASSERT_EQ(game->Lanes().Step(), 0);
    ASSERT_FALSE(game->Road().Groups().empty());
    ASSERT_NE(game->AvatarStartPosition(), Engine::Vector3(0.0f));

    const RacingCoreGame copy(*game);

    EXPECT_EQ(copy.pitchChangeAmount, 0.25f);
    EXPECT_EQ(copy.pitchChangeTimer, game->pitchChangeTimer);
    EXPECT_EQ(copy.numberOfStartingNPCGroups, 3);
    // The same object, not an equal one: both runs refer to the one avatar in the scene.
    EXPECT_EQ(copy.parts.avatar.Get(), game->parts.avatar.Get());
    EXPECT_EQ(copy.Config(), game->Config());
    EXPECT_EQ(copy.Swipes().swipeThreshold, 120.0f);
    EXPECT_EQ(copy.Swipes().swipeDirectionThreshold, 0.75f);
    EXPECT_EQ(copy.Swipes().Pending(), Swipe::None);

    EXPECT_TRUE(copy.IsWaitingForFirstSwipe());
    EXPECT_FALSE(copy.IsFailing());
    EXPECT_EQ(copy.AvatarStartPosition(), Engine::Vector3(0.0f));
    EXPECT_EQ(copy.CrashParticle(), nullptr);
    // Minus one means that no gear has been selected; the first upward swipe takes it to 0. The
    // original is at 0 by now, so a copied step would be noticed.
    EXPECT_EQ(copy.Lanes().Step(), -1);
    EXPECT_EQ(copy.Lanes().Lane(), 0);
    EXPECT_TRUE(copy.Road().Groups().empty());
    EXPECT_EQ(copy.Road().Sector(0), nullptr);
    EXPECT_EQ(copy.Pickups().CoinWorth(), 1);
    EXPECT_EQ(copy.Pickups().ScoreStep(), 1);
    EXPECT_FALSE(copy.Police().IsChasing());
    // The original run goes on as it was.
    EXPECT_EQ(game->Pickups().CoinWorth(), 2);
    EXPECT_EQ(game->Lanes().Step(), 0);
}

}  // namespace RacingTest
