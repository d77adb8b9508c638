// Crashes, the fail window, pause and resume, the second chance and the restart, on the real scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "actors/AvatarCollision.h"
#include "log/Console.h"
#include "physics/BoxCollider.h"
#include "physics/Collision.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "support/RacingTestScene.h"
#include "ui/EventSystem.h"
#include "ui/Text.h"
#include "windows/SessionScreens.h"

namespace RacingTest {

using Engine::ConsoleCapture;
using Engine::SceneObject;
using Vantorel::Common::PlayerDataStore;
using Vantorel::Common::PlayerDataTags;

namespace {

int ActiveChildren(const SceneObject* parent) {
    int count = 0;
    for (const SceneObject* child : parent->Children()) count += child->activeSelf() ? 1 : 0;
    return count;
}

// A contact as the physics world reports it, for the contacts a test cannot stage on the road.
Engine::Collision ContactWith(SceneObject& other) {
    Engine::Collision collision;
    collision.gameObject = other;
    collision.collider = other.GetComponentInChildren<Engine::BoxCollider>(true);
    collision.contactCount = 1;
    collision.contacts[0].point = other.transform().position();
    return collision;
}

}  // namespace

class RacingFailureTest : public RacingScene {};

TEST_F(RacingFailureTest, ATrafficCrashOpensTheFailWindowGameEndTimeLater) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    ConsoleCapture log;
    PlaceTrafficAhead(15.0f);
    ASSERT_TRUE(FramesUntil([&] { return game->isFailWaiting; }, 240));
    EXPECT_TRUE(log.Contains("Col:" + game->avatarCollision->colliderVehicle->name()));
    EXPECT_FALSE(game->object().activeSelf());
    EXPECT_EQ(game->avatarRigidbody->velocity.x, 0.0f);
    EXPECT_NE(game->avatarRigidbody->constraints, Engine::RigidbodyConstraints::FreezeAll);  // tumbling
    EXPECT_TRUE(game->spawnedCollisionParticle);
    const double crashedAt = scene->time().time;
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("froze the constraints"); }, 120));
    EXPECT_NEAR(scene->time().time - crashedAt, Config().gameEndTime, kFrame * 1.5);
    EXPECT_EQ(game->avatarRigidbody->constraints, Engine::RigidbodyConstraints::FreezeAll);
    EXPECT_FALSE(game->isFailWaiting);
    ASSERT_TRUE(FramesUntil([&] { return IsOpen(controller->failScreen); }, 300));
    EXPECT_FALSE(IsOpen(hud));
}

TEST_F(RacingFailureTest, FurtherContactsDuringACrashNeitherFailAgainNorBookCoinsAgain) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    const int balance = PlayerDataStore::GetInt(PlayerDataTags::CoinCount);
    SceneObject& group = PlaceTrafficAhead(15.0f);
    ASSERT_TRUE(FramesUntil([&] { return game->isFailWaiting; }, 240));
    const int coinsAtCrash = game->GetCoinsEarnedInThisSession();
    ConsoleCapture log;
    // The tumbling car touches the other traffic and the police while the crash plays out.
    SceneObject* car = group.GetChild(0)->GetChild(0);
    game->avatarCollision->OnCollisionEnter(ContactWith(*car));
    game->avatarCollision->OnCollisionEnter(ContactWith(*game->policeVehicle));
    Seconds(std::max(Config().policeFailTime, Config().gameEndTime) + 0.2f);
    EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataTags::CoinCount), balance + coinsAtCrash);
    EXPECT_EQ(log.Count("froze the constraints"), 1);
    int crashes = 0;
    for (const auto& line : log.Texts()) crashes += line.rfind("Col:", 0) == 0 ? 1 : 0;
    EXPECT_EQ(crashes, 0);
}

TEST_F(RacingFailureTest, APoliceContactShorterThanThePoliceFailTimeIsNoCrash) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    Vantorel::RacingPrototype::AvatarCollision& collision = *game->avatarCollision;
    const Engine::Collision touch = ContactWith(*game->policeVehicle);
    collision.OnCollisionEnter(touch);
    EXPECT_TRUE(collision.isColliding);
    Seconds(Config().policeFailTime * 0.5f);
    collision.OnCollisionExit(touch);
    Seconds(Config().policeFailTime);
    EXPECT_FALSE(game->isFailWaiting);
    EXPECT_FALSE(game->isGamePaused);

    collision.OnCollisionEnter(touch);
    Seconds(Config().policeFailTime + 2 * kFrame);
    EXPECT_TRUE(game->isFailWaiting);
    EXPECT_EQ(collision.colliderVehicle.Get(), game->policeVehicle.Get());
}

TEST_F(RacingFailureTest, PauseAndResumeRestoreThePoliceVelocity) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    Seconds(Config().timeBeforePoliceStarts + 1.0f);
    ASSERT_TRUE(game->isPoliceStarted);
    const Engine::Vector3 chase = game->policeRigidbody->velocity;
    ASSERT_LT(chase.x, 0.0f);
    ASSERT_TRUE(scene->eventSystem().ClickButtonNamed("PauseButton"));
    Frames(1);
    EXPECT_FALSE(game->object().activeSelf());
    EXPECT_EQ(game->policeVelocityBeforePause, chase);
    EXPECT_EQ(game->policeRigidbody->velocity, Engine::Vector3(0.0f));
    EXPECT_EQ(game->avatarRigidbody->velocity, Engine::Vector3(0.0f));
    ASSERT_TRUE(FramesUntil([&] { return IsOpen(controller->pauseScreen); }, 300));
    Seconds(1.0f);
    game->ResumeGame();
    EXPECT_EQ(game->policeRigidbody->velocity, chase);
    EXPECT_FALSE(game->isGamePaused);
    Frames(1);
    EXPECT_LT(CarVelocityX(), 0.0f);  // the car accelerates from standstill again
}

TEST_F(RacingFailureTest, APauseDuringThePoliceWaitRestartsTheWaitOnResume) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    Seconds(Config().timeBeforePoliceStarts * 0.5f);
    ASSERT_TRUE(game->IsPoliceWaiting());
    game->PlayerPaused();
    Seconds(Config().timeBeforePoliceStarts * 2.0f);
    EXPECT_FALSE(game->isPoliceStarted);
    game->ResumeGame();
    Seconds(Config().timeBeforePoliceStarts - 0.1f);
    EXPECT_FALSE(game->isPoliceStarted);  // a full wait from the resume
    Seconds(0.2f);
    EXPECT_TRUE(game->isPoliceStarted);
    EXPECT_FALSE(game->IsPoliceWaiting());
}

TEST_F(RacingFailureTest, APauseBeforeTheFirstSwipeResumesIntoTheWait) {
    StartRun();
    game->PlayerPaused();
    Frames(30);
    game->ResumeGame();
    EXPECT_TRUE(game->object().activeSelf());
    EXPECT_TRUE(game->isGamePaused);
    EXPECT_EQ(game->policeRigidbody->velocity, Engine::Vector3(0.0f));
    SwipeUp();
    EXPECT_FALSE(game->isGamePaused);
}

TEST_F(RacingFailureTest, TheSecondChanceKeepsScoreAndCoinsAndWaitsForAnUpwardSwipe) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    game->IncreaseCoinCountsEarnedInThisSession(3);
    SceneObject& group = PlaceTrafficAhead(15.0f);
    ASSERT_TRUE(FramesUntil([&] { return IsOpen(controller->failScreen); }, 600));
    const int score = game->GetScore();
    const int coins = game->GetCoinsEarnedInThisSession();
    ASSERT_GE(coins, 3);
    const float crashX = Car().x;
    SceneObject* hitCar = game->avatarCollision->colliderVehicle.Get();
    ASSERT_TRUE(hitCar && hitCar->IsChildOf(group));

    game->SecondChance();
    Frames(1);
    EXPECT_EQ(game->GetScore(), score);
    EXPECT_EQ(game->GetCoinsEarnedInThisSession(), coins);
    EXPECT_TRUE(game->isAdUsedInThisTurn);
    EXPECT_TRUE(game->isGamePaused);
    EXPECT_TRUE(game->isFirstStart);
    EXPECT_EQ(game->currentSpeedIndex, -1);
    EXPECT_FALSE(hitCar->activeSelf());  // the car that was hit is gone
    EXPECT_NEAR(Car().x, crashX, 2.0f);
    EXPECT_EQ(Car().y, 0.0f);
    EXPECT_FLOAT_EQ(Car().z,
                    game->lanes[static_cast<std::size_t>(game->currentLane)]->transform().position().z);
    EXPECT_FLOAT_EQ(game->policeVehicle->transform().position().x, game->policeMaxPosition.x);
    Seconds(1.0f);
    EXPECT_EQ(game->GetScore(), score);  // waiting
    SwipeUp();
    EXPECT_FALSE(game->isGamePaused);
    Seconds(0.5f);
    EXPECT_GT(game->GetScore(), score);
}

TEST_F(RacingFailureTest, ARestartLeavesTheStartSectorsTheStartingGroupsOneCoinGroupAndOnePowerUp) {
    StartDriving();
    SwipeUp();
    Seconds(4.0f);
    PlaceTrafficAhead(12.0f);
    ASSERT_TRUE(FramesUntil([&] { return IsOpen(controller->failScreen); }, 600));
    game->PlayerRestartedGame();
    Frames(1);
    EXPECT_EQ(ActiveChildren(game->spawnedSectors.Get()), 2);
    for (const SceneObject* sector : game->spawnedSectors->Children()) {
        if (!sector->activeSelf()) continue;
        EXPECT_EQ(sector->name(), game->firstSector->name() + "(Clone)");
    }
    EXPECT_EQ(static_cast<int>(game->spawnedVehicleGroups.size()), game->numberOfStartingNPCGroups);
    EXPECT_EQ(ActiveChildren(game->spawnedNPCVehicles.Get()), game->numberOfStartingNPCGroups);
    EXPECT_EQ(ActiveChildren(game->spawnedPoliceBarriers.Get()), 0);
    EXPECT_EQ(ActiveChildren(game->spawnedCoins.Get()), 1);
    EXPECT_EQ(ActiveChildren(game->spawnedPowerUps.Get()), 1);
    EXPECT_EQ(Car(), game->avatarStartPosition);
    EXPECT_EQ(game->currentLane, 0);
    EXPECT_EQ(game->currentDifficultyIndex, 0);
    EXPECT_TRUE(game->isGamePaused);
    EXPECT_EQ(game->GetScore(), 0);
    SwipeUp();
    EXPECT_FALSE(game->isGamePaused);
}

}  // namespace RacingTest

namespace RacingTest {

namespace {

// The labels a player sees on a window: active, with text, in scene order.
std::vector<std::string> VisibleLabels(const Vantorel::Common::VantorelWindow& window) {
    std::vector<Engine::Text*> labels;
    window.object().GetComponentsInChildren(labels, false);
    std::vector<std::string> texts;
    for (const Engine::Text* label : labels)
        if (label->object().activeInHierarchy() && !label->text.empty()) texts.push_back(label->text);
    return texts;
}

bool Shows(const std::vector<std::string>& labels, const std::string& text) {
    return std::find(labels.begin(), labels.end(), text) != labels.end();
}

}  // namespace

TEST_F(RacingFailureTest, TheFailScreenShowsTheScoreUnderNewBestOrOverTheStoredBest) {
    struct Case {
        int storedBest;
        bool newBest;
    };
    for (const Case c : {Case{0, true}, Case{1000000, false}}) {
        if (!c.newBest) {  // back to the menu for a second run
            ASSERT_TRUE(scene->eventSystem().ClickButtonNamed("FailQuitButton"));
            ASSERT_TRUE(FramesUntil([&] { return !IsOpen(controller->failScreen); }, 300));
        }
        PlayerDataStore::SetInt(PlayerDataTags::PlayerBestScore, c.storedBest);
        game->numberOfStartingNPCGroups = 0;
        DriveAtTopSpeed();
        PlaceTrafficAhead(15.0f);
        ASSERT_TRUE(FramesUntil([&] { return IsOpen(controller->failScreen); }, 600));
        Frames(60);
        const std::string score = std::to_string(game->GetScore());
        ASSERT_GT(game->GetScore(), 0);
        const std::vector<std::string> labels = VisibleLabels(*controller->failScreen);
        const std::string shown = ::testing::PrintToString(labels);
        EXPECT_EQ(Shows(labels, "NEW BEST!"), c.newBest) << shown;
        EXPECT_EQ(Shows(labels, score), c.newBest) << "the big number " << shown;
        EXPECT_EQ(Shows(labels, "SCORE: " + score), !c.newBest) << shown;
        EXPECT_EQ(Shows(labels, "Best Score:" + std::to_string(c.storedBest)), !c.newBest) << shown;
        EXPECT_FALSE(Shows(labels, "0")) << "no placeholder " << shown;
    }
}

}  // namespace RacingTest
