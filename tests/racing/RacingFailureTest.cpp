// Crashes, the fail window, pause and resume, the second chance and the restart, on the real scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "actors/AvatarCollision.h"
#include "debug/DebugModule.h"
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
using Framework::PlayerDataStore;
using Framework::PlayerDataTags;

namespace {

int ActiveChildren(const SceneObject* parent) {
    int count = 0;
    // Just the child's own flag counts, for direct children; objects that were switched off but
    // still hang under the parent are left out. The parent must not be null.
    for (const SceneObject* child : parent->Children()) count += child->activeSelf() ? 1 : 0;
    return count;
}

// A contact as the physics world reports it, for the contacts a test cannot stage on the road.
Engine::Collision ContactWith(SceneObject& other) {
    Engine::Collision collision;
    // The handler gets one contact at the object's own position, with the first box collider found
    // on the object or below it.
    collision.gameObject = other;
    collision.collider = other.GetComponentInChildren<Engine::BoxCollider>(true);
    collision.contactCount = 1;
    collision.contacts[0].point = other.transform().position();
    return collision;
}

}  // namespace

class RacingFailureTest : public RacingScene {};

// The crash has two stages: the game is failing while the car tumbles, then gameEndTime later the
// body is frozen and the failing ends. The fail window opens after that.
TEST_F(RacingFailureTest, ATrafficCrashOpensTheFailWindowGameEndTimeLater) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    ConsoleCapture log;
    PlaceTrafficAhead(15.0f);
    ASSERT_TRUE(FramesUntil([&] { return game->IsFailing(); }, 240));
    EXPECT_TRUE(log.Contains("Col:" + game->parts.avatarCollision->colliderVehicle->name()));
    // The game's object is already off here, yet the end of the crash must still arrive, so its
    // timing cannot depend on that object being active.
    EXPECT_FALSE(game->object().activeSelf());
    EXPECT_EQ(game->parts.avatarRigidbody->velocity.x, 0.0f);
    EXPECT_NE(game->parts.avatarRigidbody->constraints, Engine::RigidbodyConstraints::FreezeAll);  // tumbling
    EXPECT_TRUE(game->CrashParticle());
    const double crashedAt = scene->time().time;
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("froze the constraints"); }, 120));
    // Both moments are noticed at the end of a frame, so the measured time may be off by about a
    // frame.
    EXPECT_NEAR(scene->time().time - crashedAt, Config().gameEndTime, kFrame * 1.5);
    EXPECT_EQ(game->parts.avatarRigidbody->constraints, Engine::RigidbodyConstraints::FreezeAll);
    EXPECT_FALSE(game->IsFailing());
    ASSERT_TRUE(FramesUntil([&] { return IsOpen(parts->fail); }, 300));
    EXPECT_FALSE(IsOpen(hud));
}

// The crash names the traffic group it hit on the console (information level) and in the debug
// panel, which hears the line on the console.
TEST_F(RacingFailureTest, ACrashNamesTheGroupOnTheConsoleAndInTheDebugPanel) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    ConsoleCapture log;
    SceneObject& group = PlaceTrafficAhead(15.0f);
    ASSERT_TRUE(FramesUntil([&] { return game->IsFailing(); }, 240));
    const std::string line = "Collided Vehicle Group: " + group.name();
    // Exactly one line is required before the search below, whose result is then used without
    // checking for the end of the list.
    ASSERT_EQ(log.Count(line), 1);
    const auto written = std::find_if(log.Lines().begin(), log.Lines().end(),
                                      [&](const Engine::LogLine& l) { return l.text == line; });
    EXPECT_EQ(written->level, Engine::LogLevel::Info);
    const Framework::BoundedLog& panel = parts->debug->PanelLog();
    ASSERT_GT(panel.LineCount(), 0u);
    // The line must be the newest in the panel, so nothing else the panel hears may be written
    // after it in the frame of the crash.
    EXPECT_EQ(panel.Line(panel.LineCount() - 1), line);
}

// The error level is kept for failures and for the lines whose level the design fixes; the
// run's own traces (swipes, gears, traffic, police, the crash's steps) are no errors.
TEST_F(RacingFailureTest, ARunToItsFailScreenWritesErrorsOnlyWhereTheDesignFixesThem) {
    // The capture opens before the drive, so the lines written at the start of the run are judged
    // too.
    ConsoleCapture log;
    DriveAtTopSpeed();
    PlaceTrafficAhead(15.0f);
    ASSERT_TRUE(FramesUntil([&] { return IsOpen(parts->fail); }, 600));
    const char* fixedAtErrorLevel[] = {"Core Game : Player started to play a game",
                                       "Updating :",
                                       "Col:",
                                       "Loading Ad: ",
                                       "Showing Interstitial",
                                       "Current Gameplay Score:",
                                       "Current Weekly Score:"};
    bool tracesSeen = false;
    for (const Engine::LogLine& line : log.Lines()) {
        if (line.level == Engine::LogLevel::Debug) tracesSeen = true;
        if (line.level != Engine::LogLevel::Error) continue;
        // rfind with position 0 tests for a prefix: "Col:" followed by a name passes, while the
        // same text further along a line does not.
        const bool fixed = std::any_of(std::begin(fixedAtErrorLevel), std::end(fixedAtErrorLevel),
                                       [&](const char* prefix) { return line.text.rfind(prefix, 0) == 0; });
        // Every contact of the car also names what it touched, alone on its line.
        const bool touched = scene->Find(line.text) != nullptr;
        EXPECT_TRUE(fixed || touched) << line.text;
    }
    // Shows that debug lines were captured at all; if the traces were gone, the loop above would
    // say nothing about their level.
    EXPECT_TRUE(tracesSeen);
}

TEST_F(RacingFailureTest, FurtherContactsDuringACrashNeitherFailAgainNorBookCoinsAgain) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    // The stored balance is read before the crash, so the check below sees everything the crash
    // books.
    const int balance = PlayerDataStore::Of(*scene).GetInt(PlayerDataTags::CoinCount);
    SceneObject& group = PlaceTrafficAhead(15.0f);
    ASSERT_TRUE(FramesUntil([&] { return game->IsFailing(); }, 240));
    const int coinsAtCrash = game->GetCoinsEarnedInThisSession();
    // The capture starts after the first crash has been reported, so any "Col:" line in it would
    // be a second crash.
    ConsoleCapture log;
    // The tumbling car touches the other traffic and the police while the crash plays out.
    SceneObject* car = group.GetChild(0)->GetChild(0);
    game->parts.avatarCollision->OnCollisionEnter(ContactWith(*car));
    game->parts.avatarCollision->OnCollisionEnter(ContactWith(*game->parts.policeVehicle));
    // Waits out the longer of the two times, so a second failure by the police contact or a second
    // end of the crash would have shown by now.
    Seconds(std::max(Config().policeFailTime, Config().gameEndTime) + 0.2f);
    // The run's coins are added once; a second booking would raise the balance by coinsAtCrash
    // again.
    EXPECT_EQ(PlayerDataStore::Of(*scene).GetInt(PlayerDataTags::CoinCount), balance + coinsAtCrash);
    EXPECT_EQ(log.Count("froze the constraints"), 1);
    int crashes = 0;
    for (const auto& line : log.Texts()) crashes += line.rfind("Col:", 0) == 0 ? 1 : 0;
    EXPECT_EQ(crashes, 0);
}

// The first touch ends after half the fail time, and the wait goes on until one and a half fail
// times have passed since it began. A countdown that survived the exit would have failed the run
// by then. The second touch is held and must fail it.
TEST_F(RacingFailureTest, APoliceContactShorterThanThePoliceFailTimeIsNoCrash) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    Racing::AvatarCollision& collision = *game->parts.avatarCollision;
    const Engine::Collision touch = ContactWith(*game->parts.policeVehicle);
    collision.OnCollisionEnter(touch);
    EXPECT_TRUE(collision.isColliding);
    Seconds(Config().policeFailTime * 0.5f);
    collision.OnCollisionExit(touch);
    Seconds(Config().policeFailTime);
    EXPECT_FALSE(game->IsFailing());
    EXPECT_FALSE(game->isGamePaused);

    collision.OnCollisionEnter(touch);
    // Two frames of margin let the countdown run out and the failure take effect.
    Seconds(Config().policeFailTime + 2 * kFrame);
    EXPECT_TRUE(game->IsFailing());
    EXPECT_EQ(collision.colliderVehicle.Get(), game->parts.policeVehicle.Get());
}

TEST_F(RacingFailureTest, PauseAndResumeRestoreThePoliceVelocity) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    Seconds(Config().timeBeforePoliceStarts + 1.0f);
    ASSERT_TRUE(game->Police().IsChasing());
    // This is a copy, so it keeps the chase velocity while the pause sets the body's own to zero.
    // The chase runs towards negative x, as the car does.
    const Engine::Vector3 chase = PoliceBody().velocity;
    ASSERT_LT(chase.x, 0.0f);
    ASSERT_TRUE(scene->eventSystem().ClickButtonNamed("PauseButton"));
    Frames(1);
    EXPECT_FALSE(game->object().activeSelf());
    // During the pause the velocity is kept by the police logic while both bodies stand still; the
    // resume reads it back from there.
    EXPECT_EQ(game->Police().VelocityBeforePause(), chase);
    EXPECT_EQ(PoliceBody().velocity, Engine::Vector3(0.0f));
    EXPECT_EQ(game->parts.avatarRigidbody->velocity, Engine::Vector3(0.0f));
    ASSERT_TRUE(FramesUntil([&] { return IsOpen(parts->pause); }, 300));
    Seconds(1.0f);
    game->ResumeGame();
    // Checked before a frame has run, so it is the resume itself that gives the velocity back, not
    // a later update.
    EXPECT_EQ(PoliceBody().velocity, chase);
    EXPECT_FALSE(game->isGamePaused);
    Frames(1);
    EXPECT_LT(CarVelocityX(), 0.0f);  // the car accelerates from standstill again
}

// With a wait of T, the pause comes at T/2 and lasts 2T. Neither may the wait run on during the
// pause, nor may the resume carry on with the T/2 that was left: at T - 0.1 after the resume the
// police still stands, at T + 0.1 it chases.
TEST_F(RacingFailureTest, APauseDuringThePoliceWaitRestartsTheWaitOnResume) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    Seconds(Config().timeBeforePoliceStarts * 0.5f);
    ASSERT_TRUE(game->Police().IsWaiting());
    game->PlayerPaused();
    Seconds(Config().timeBeforePoliceStarts * 2.0f);
    EXPECT_FALSE(game->Police().IsChasing());
    game->ResumeGame();
    Seconds(Config().timeBeforePoliceStarts - 0.1f);
    EXPECT_FALSE(game->Police().IsChasing());  // a full wait from the resume
    Seconds(0.2f);
    EXPECT_TRUE(game->Police().IsChasing());
    EXPECT_FALSE(game->Police().IsWaiting());
}

// Two separate states are at work: the game's object, which a pause switches off and a resume
// switches on, and isGamePaused, which stays true until the first upward swipe. A resume before
// that swipe must restore the first and leave the second.
TEST_F(RacingFailureTest, APauseBeforeTheFirstSwipeResumesIntoTheWait) {
    StartRun();
    game->PlayerPaused();
    Frames(30);
    game->ResumeGame();
    EXPECT_TRUE(game->object().activeSelf());
    EXPECT_TRUE(game->isGamePaused);
    EXPECT_EQ(PoliceBody().velocity, Engine::Vector3(0.0f));
    SwipeUp();
    EXPECT_FALSE(game->isGamePaused);
}

TEST_F(RacingFailureTest, TheSecondChanceKeepsScoreAndCoinsAndWaitsForAnUpwardSwipe) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    // Gives the run some coins, so that keeping them can be told apart from a count that was zero
    // all along. The drive may pick up more, hence the check for at least 3.
    game->IncreaseCoinCountsEarnedInThisSession(3);
    SceneObject& group = PlaceTrafficAhead(15.0f);
    ASSERT_TRUE(FramesUntil([&] { return IsOpen(parts->fail); }, 600));
    const int score = game->GetScore();
    const int coins = game->GetCoinsEarnedInThisSession();
    ASSERT_GE(coins, 3);
    const float crashX = Car().x;
    // The car that was hit is remembered before the second chance, so that this same object can be
    // looked at afterwards.
    SceneObject* hitCar = game->parts.avatarCollision->colliderVehicle.Get();
    ASSERT_TRUE(hitCar && hitCar->IsChildOf(group));

    game->SecondChance();
    Frames(1);
    EXPECT_EQ(game->GetScore(), score);
    EXPECT_EQ(game->GetCoinsEarnedInThisSession(), coins);
    EXPECT_TRUE(game->isAdUsedInThisTurn);
    EXPECT_TRUE(game->isGamePaused);
    EXPECT_TRUE(game->IsWaitingForFirstSwipe());
    EXPECT_EQ(game->Lanes().Step(), -1);
    EXPECT_FALSE(hitCar->activeSelf());  // the car that was hit is gone
    EXPECT_NEAR(Car().x, crashX, 2.0f);
    EXPECT_EQ(Car().y, 0.0f);
    // The car must stand exactly on the marker of its current lane, wherever between the lanes the
    // crash left it.
    EXPECT_FLOAT_EQ(
        Car().z, game->parts.lanes[static_cast<std::size_t>(game->Lanes().Lane())]->transform().position().z);
    // The police is put back to its furthest position in x, so the continued run does not begin
    // with it at the car's bumper.
    EXPECT_FLOAT_EQ(game->parts.policeVehicle->transform().position().x, game->Police().MaxPosition().x);
    // A second without a swipe must leave the score alone; after the swipe it has to grow from the
    // kept value, not from zero.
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
    // The drive moves the car away from its start and gives the road time to change, so the
    // restart has something to undo.
    Seconds(4.0f);
    PlaceTrafficAhead(12.0f);
    ASSERT_TRUE(FramesUntil([&] { return IsOpen(parts->fail); }, 600));
    game->PlayerRestartedGame();
    Frames(1);
    EXPECT_EQ(ActiveChildren(game->parts.spawnedSectors.Get()), 2);
    for (const SceneObject* sector : game->parts.spawnedSectors->Children()) {
        // Sectors that are switched off stay under the parent and are skipped; those still active
        // must both be copies of the first sector.
        if (!sector->activeSelf()) continue;
        EXPECT_EQ(sector->name(), game->parts.firstSector->name() + "(Clone)");
    }
    // The road's own list and the active objects in the scene are checked separately, as a group
    // dropped from one could remain in the other.
    EXPECT_EQ(static_cast<int>(game->Road().Groups().size()), game->numberOfStartingNPCGroups);
    EXPECT_EQ(ActiveChildren(game->parts.spawnedNPCVehicles.Get()), game->numberOfStartingNPCGroups);
    EXPECT_EQ(ActiveChildren(game->parts.spawnedPoliceBarriers.Get()), 0);
    EXPECT_EQ(ActiveChildren(game->parts.spawnedCoins.Get()), 1);
    EXPECT_EQ(ActiveChildren(game->parts.spawnedPowerUps.Get()), 1);
    EXPECT_EQ(Car(), game->AvatarStartPosition());
    EXPECT_EQ(game->Lanes().Lane(), 0);
    EXPECT_EQ(game->Road().DifficultyLevel(), 0);
    EXPECT_TRUE(game->isGamePaused);
    EXPECT_EQ(game->GetScore(), 0);
    SwipeUp();
    EXPECT_FALSE(game->isGamePaused);
}

}  // namespace RacingTest

namespace RacingTest {

namespace {

// The labels a player sees on a window: active, with text, in scene order.
std::vector<std::string> VisibleLabels(const Framework::AnimatedWindow& window) {
    std::vector<Engine::Text*> labels;
    window.object().GetComponentsInChildren(labels, false);
    std::vector<std::string> texts;
    // A label counts when it and its parents are active, so one hidden together with its panel is
    // left out, as is an empty one.
    for (const Engine::Text* label : labels)
        if (label->object().activeInHierarchy() && !label->text.empty()) texts.push_back(label->text);
    return texts;
}

bool Shows(const std::vector<std::string>& labels, const std::string& text) {
    // Labels are compared whole: "120" is not found in "SCORE: 120". The test below relies on this
    // to tell the big number from the line with the score in it.
    return std::find(labels.begin(), labels.end(), text) != labels.end();
}

}  // namespace

TEST_F(RacingFailureTest, TheFailScreenShowsTheScoreUnderNewBestOrOverTheStoredBest) {
    struct Case {
        int storedBest;
        bool newBest;
    };
    // Any score above 0 beats the first stored best, and a run this short stays far below 1000000.
    // Both runs use one scene, so the second begins by leaving the fail window of the first.
    for (const Case c : {Case{0, true}, Case{1000000, false}}) {
        if (!c.newBest) {  // back to the menu for a second run
            ASSERT_TRUE(scene->eventSystem().ClickButtonNamed("FailQuitButton"));
            ASSERT_TRUE(FramesUntil([&] { return !IsOpen(parts->fail); }, 300));
        }
        // The best is stored before the run starts, so the run is measured against it from its
        // beginning to its fail window.
        PlayerDataStore::Of(*scene).SetInt(PlayerDataTags::PlayerBestScore, c.storedBest);
        game->numberOfStartingNPCGroups = 0;
        DriveAtTopSpeed();
        PlaceTrafficAhead(15.0f);
        ASSERT_TRUE(FramesUntil([&] { return IsOpen(parts->fail); }, 600));
        Frames(60);
        const std::string score = std::to_string(game->GetScore());
        // The score must be above zero, or the big number itself would read "0" and the
        // placeholder check at the end could not tell them apart.
        ASSERT_GT(game->GetScore(), 0);
        const std::vector<std::string> labels = VisibleLabels(*parts->fail);
        const std::string shown = ::testing::PrintToString(labels);
        EXPECT_EQ(Shows(labels, "NEW BEST!"), c.newBest) << shown;
        EXPECT_EQ(Shows(labels, score), c.newBest) << "the big number " << shown;
        EXPECT_EQ(Shows(labels, "SCORE: " + score), !c.newBest) << shown;
        EXPECT_EQ(Shows(labels, "BEST SCORE: " + std::to_string(c.storedBest)), !c.newBest) << shown;
        EXPECT_FALSE(Shows(labels, "0")) << "no placeholder " << shown;
    }
}

}  // namespace RacingTest

namespace RacingTest {

// Coins that were flying to the counter when the car crashed (picked up just before, or pulled
// in by the magnet from another lane) are booked with the run: the fail screen's figure, the
// display's counter and the stored balance agree, whichever way the player leaves the fail screen.
TEST_F(RacingFailureTest, CoinsFlyingToTheCounterAtTheCrashAreBookedWithTheRun) {
    // The ways out of the fail screen, each of which must leave the booked coins as they are.
    enum class Leave { Restart, Quit, Continue };
    struct Case {
        const char* name;
        bool magnet;
        Leave leave;
    };
    // The cases share one scene and their order matters for the step below: after the quit the
    // fail window is already closed, while the continued run ends in a second failure and leaves
    // it open.
    for (const Case c : {Case{"quit", false, Leave::Quit}, Case{"continue, magnet", true, Leave::Continue},
                         Case{"restart, magnet", true, Leave::Restart}}) {
        SCOPED_TRACE(c.name);
        if (IsOpen(parts->fail)) {  // back to the menu for the next case
            ASSERT_TRUE(scene->eventSystem().ClickButtonNamed("FailQuitButton"));
            ASSERT_TRUE(FramesUntil([&] { return !IsOpen(parts->fail); }, 300));
        }
        game->numberOfStartingNPCGroups = 0;
        DriveAtTopSpeed();
        // The magnet is switched on by its event, so no pickup has to be reached first.
        if (c.magnet) game->events.magnetTaken.Raise();
        const int balance = PlayerDataStore::Of(*scene).GetInt(PlayerDataTags::CoinCount);
        // Coins ahead, in the car's lane or (for the magnet) the next one, and traffic right behind.
        const float z = c.magnet ? game->parts.LaneMarker(1)->transform().position().z : Car().z;
        SceneObject& coins = scene->pool().Spawn(*game->parts.coinTemplates[0], {Car().x - 8.0f, 0.0f, z},
                                                 Engine::IdentityRotation());
        coins.SetParent(game->parts.spawnedCoins.Get(), true);
        SceneObject* first = coins.GetChild(0);
        // A coin leaves its group when it is taken, so this is the moment when the first one sets
        // off for the counter.
        ASSERT_TRUE(FramesUntil([&] { return first->Parent() != &coins; }, 120));
        // Read while coins are still on their way; the check for a larger figure later proves that
        // they were added after the crash.
        const int counted = game->GetCoinsEarnedInThisSession();
        SceneObject& traffic = PlaceTrafficAhead(20.0f);
        // The contact is handed over at once instead of driving up to the traffic, since the coins
        // would have arrived by then.
        game->parts.avatarCollision->OnCollisionEnter(ContactWith(*traffic.GetChild(0)->GetChild(0)));
        ASSERT_TRUE(game->IsFailing());
        ASSERT_TRUE(FramesUntil([&] { return IsOpen(parts->fail); }, 300));
        Seconds(1.0f);
        const int shown = game->GetCoinsEarnedInThisSession();
        EXPECT_GT(shown, counted);
        EXPECT_EQ(parts->fail->runCoinsText->text, std::to_string(shown));
        // The balance already holds the whole run when the fail screen shows, before a button is
        // pressed.
        EXPECT_EQ(PlayerDataStore::Of(*scene).GetInt(PlayerDataTags::CoinCount), balance + shown);
        switch (c.leave) {
            case Leave::Restart:
                ASSERT_TRUE(scene->eventSystem().ClickButtonNamed("RestartButton"));
                break;
            case Leave::Quit:
                ASSERT_TRUE(scene->eventSystem().ClickButtonNamed("FailQuitButton"));
                break;
            case Leave::Continue:  // the test ad watched to its end
                ASSERT_TRUE(scene->eventSystem().ClickButtonNamed("ContinueWithRewardedAdButton"));
                Seconds(4.0f);
                ASSERT_TRUE(scene->eventSystem().ClickButtonNamed("TestAdCloseButton"));
                ASSERT_TRUE(FramesUntil([&] { return IsOpen(hud) && game->object().activeSelf(); }, 300));
                break;
        }
        Seconds(1.0f);
        // Leaving the screen must not change the balance again, whether by booking the run twice
        // or by taking coins back.
        EXPECT_EQ(PlayerDataStore::Of(*scene).GetInt(PlayerDataTags::CoinCount), balance + shown);
        if (c.leave == Leave::Continue) {
            EXPECT_EQ(hud->coinsText->text, std::to_string(shown));
            EXPECT_EQ(game->GetCoinsEarnedInThisSession(), shown);
            // The continued run fails again: nothing booked twice, nothing lost.
            PlaceTrafficAhead(20.0f);
            SwipeUp();
            ASSERT_TRUE(FramesUntil([&] { return IsOpen(parts->fail); }, 600));
            // The run's count goes on from the first crash, so the first part must not be added
            // again: with a balance of 100, 5 coins at the first crash and 7 at the second, the
            // result is 107, not 112.
            EXPECT_EQ(PlayerDataStore::Of(*scene).GetInt(PlayerDataTags::CoinCount),
                      balance + game->GetCoinsEarnedInThisSession());
        } else if (c.leave == Leave::Restart) {
            // The second that has passed since the restart would let a coin still in flight reach
            // the counter, and it must not count for the new run.
            EXPECT_EQ(game->GetCoinsEarnedInThisSession(), 0) << "nothing arrives in the next run";
        }
    }
}

}  // namespace RacingTest

namespace RacingTest {

// Power-ups on when the player pauses and quits: the next run starts with no badge on the
// display and no power-up working, before its first swipe as after it.
TEST_F(RacingFailureTest, ARunQuitFromThePauseLeavesNoBadgeForTheNextRun) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    // Both power-ups are switched on by their events shortly before the pause, so they are still
    // working when the player quits.
    game->events.magnetTaken.Raise();
    game->events.doublerTaken.Raise();
    ASSERT_TRUE(hud->magnetIndicator->activeSelf());
    ASSERT_TRUE(scene->eventSystem().ClickButtonNamed("PauseButton"));
    ASSERT_TRUE(FramesUntil([&] { return IsOpen(parts->pause); }, 300));
    ASSERT_TRUE(scene->eventSystem().ClickButtonNamed("PauseQuitButton"));
    ASSERT_TRUE(FramesUntil([&] { return !IsOpen(parts->pause); }, 300));
    // StartRun stops before the first swipe, so the badges and the coin's worth are read while the
    // new run still waits.
    StartRun();
    EXPECT_FALSE(hud->magnetIndicator->activeSelf());
    EXPECT_FALSE(hud->doubleIndicator->activeSelf());
    // One coin counts as 1 again; the badge alone would not show this, as it could be hidden while
    // the doubler went on working.
    EXPECT_EQ(game->Pickups().CoinWorth(), 1) << "the doubler is off";
    EXPECT_EQ(Car(), game->AvatarStartPosition());
}

}  // namespace RacingTest
