// The track actors on the real scene: pickups, power-up timers, despawning behind the camera,
// traffic and the police.
#include <gtest/gtest.h>

#include <cmath>

#include "actors/AvatarCollision.h"
#include "actors/CoinGroup.h"
#include "actors/NPCVehicle.h"
#include "actors/PoliceBarrier.h"
#include "actors/PowerUp.h"
#include "actors/PowerUpAura.h"
#include "log/Console.h"
#include "physics/BoxCollider.h"
#include "physics/Collision.h"
#include "render/BodyMotion.h"
#include "render/ParticleEffect.h"
#include "support/RacingTestScene.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace RacingTest {

using Engine::ConsoleCapture;
using Engine::SceneObject;
using Engine::Vector3;

namespace {

// Builds by hand the collision a callback receives, so a test can call OnCollisionEnter or
// OnCollisionExit directly without steering two bodies into each other. The collider is looked up
// among the children as well, and the one contact point is simply the other object's position, not
// a point on its surface.
Engine::Collision ContactWith(SceneObject& other) {
    Engine::Collision collision;
    collision.gameObject = other;
    collision.collider = other.GetComponentInChildren<Engine::BoxCollider>(true);
    collision.contactCount = 1;
    collision.contacts[0].point = other.transform().position();
    return collision;
}

// One infinite or NaN component is enough to fail.
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Adds a coin spawner to RacingScene, whose helpers start the run and step it by frames or
// seconds. Tests that must not meet traffic by chance set numberOfStartingNPCGroups to 0 before
// they start the run and place what they need themselves.
class ActorsTest : public RacingScene {
protected:
    // A coin group on the road `ahead` units in front of the car, its first coin in the car's lane.
    SceneObject& CoinsAhead(float ahead) {
        // The car drives towards negative x, so a place ahead has a smaller x: with the car at x
        // -100, an `ahead` of 8 gives -108.
        SceneObject& group = scene->pool().Spawn(
            *game->parts.coinTemplates[0], {Car().x - ahead, 0.0f, Car().z}, Engine::IdentityRotation());
        group.SetParent(game->parts.spawnedCoins.Get(), true);
        return group;
    }
};

// Follows one coin through its parents: the group, the car on contact, the HUD icon, and the group
// again once it is counted. The counter must stay at 0 until that last step.
TEST_F(ActorsTest, ACoinCountsWhenItArrivesAtItsIconNotWhenItIsTouched) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    SceneObject& group = CoinsAhead(8.0f);
    SceneObject* coin = group.GetChild(0);
    // Taken before the contact, since the coin changes parent on its way. A local position can be
    // compared again once the coin is back under its group.
    const Vector3 restingPlace = coin->transform().localPosition();
    // The change of parent is the sign of the contact. If it does not come within 120 frames the
    // test stops here, because the checks below would describe a coin still at rest.
    ASSERT_TRUE(FramesUntil([&] { return coin->Parent() != &group; }, 120));
    EXPECT_EQ(coin->Parent(), game->parts.avatar.Get());  // flying into the car
    EXPECT_FALSE(coin->GetComponent<Engine::BoxCollider>()->enabled());
    EXPECT_EQ(game->GetCoinsEarnedInThisSession(), 0);
    // This moment must fall inside the second leg: late enough for the flight into the car to be
    // over, too early for the coin to have reached the icon. Changed flight times may need a
    // different wait.
    Seconds(0.3f);
    EXPECT_EQ(coin->Parent(), hud->coinIcon.Get());  // then into the icon
    EXPECT_EQ(game->GetCoinsEarnedInThisSession(), 0);
    // More than one is accepted, since further coins of the group may arrive too. For the same
    // reason the label is compared with the counter below and not with a fixed 1.
    ASSERT_TRUE(FramesUntil([&] { return game->GetCoinsEarnedInThisSession() >= 1; }, 60));
    EXPECT_EQ(coin->Parent(), &group);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(coin->transform().localPosition(), restingPlace);
    EXPECT_TRUE(coin->GetComponent<Engine::BoxCollider>()->enabled());
    EXPECT_EQ(hud->coinsText->text, std::to_string(game->GetCoinsEarnedInThisSession()));
}

// The doubler runs at the contact and is off at the arrival, so the two moments give different
// totals: a worth taken at the touch would add 2, one taken at the arrival adds 1.
TEST_F(ActorsTest, ACoinIsWorthTheMultiplierOfItsArrival) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    game->parts.doubleScore->StartPowerUp();
    ASSERT_EQ(game->Pickups().CoinWorth(), 2);
    SceneObject& group = CoinsAhead(8.0f);
    SceneObject* coin = group.GetChild(0);
    ASSERT_TRUE(FramesUntil([&] { return coin->Parent() != &group; }, 120));
    game->parts.doubleScore->TurnOffPowerUp();  // the doubler ends while the coin flies
    ASSERT_TRUE(FramesUntil([&] { return coin->Parent() == &group; }, 120));
    EXPECT_EQ(game->GetCoinsEarnedInThisSession(), 1);
}

TEST_F(ActorsTest, APickupWithoutAnXScaleIsCountedAndStaysFinite) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    SceneObject& group = CoinsAhead(8.0f);
    SceneObject* coin = group.GetChild(0);
    // A scale of 0 upsets arithmetic that divides by it: 1/0 is infinite and 0/0 is NaN. The last
    // check also wants the same scale back after the flight, zero included.
    coin->transform().SetLocalScale({0.0f, 1.0f, 1.0f});
    ConsoleCapture log;
    ASSERT_TRUE(FramesUntil([&] { return game->GetCoinsEarnedInThisSession() >= 1; }, 180));
    EXPECT_TRUE(Finite(coin->transform().localScale()));
    EXPECT_TRUE(Finite(coin->transform().localPosition()));
    EXPECT_EQ(coin->transform().localScale(), Vector3(0.0f, 1.0f, 1.0f));
}

TEST_F(ActorsTest, APowerUpPickupStartsItsPowerUpOnArrival) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    SceneObject& pickup = scene->pool().Spawn(*game->parts.powerUps[0], {Car().x - 8.0f, 0.0f, Car().z},
                                              Engine::IdentityRotation());
    // The first entry of powerUps may be either kind, so its tag picks the timer to watch. The
    // cast gives both branches of the conditional one pointer type.
    Racing::PowerUp* power = pickup.CompareTag("MagnetPowerUp")
                                 ? static_cast<Racing::PowerUp*>(game->parts.magnet.Get())
                                 : game->parts.doubleScore.Get();
    ConsoleCapture log;
    ASSERT_TRUE(FramesUntil([&] { return pickup.Parent() == game->parts.avatar.Get(); }, 120));
    EXPECT_FALSE(power->isActive);
    ASSERT_TRUE(FramesUntil([&] { return power->isActive; }, 120));
    EXPECT_FALSE(pickup.activeSelf());
    EXPECT_TRUE(log.Contains("power up started"));
}

// Checks the fill of the indicator against the share of time left, first on a plain run of the
// timer and then after a restart in the middle of it.
TEST_F(ActorsTest, PowerUpTimersEmptyTheirIndicatorAndEnd) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    auto& magnet = *game->parts.magnet;
    const float duration = 5.0f;
    magnet.BaseTimer(duration);
    magnet.StartPowerUp();
    EXPECT_TRUE(magnet.magnetTrigger->activeSelf());
    EXPECT_TRUE(magnet.cooldownIndicator->activeSelf());
    Seconds(duration * 0.5f);
    EXPECT_NEAR(magnet.cooldownCounter->fillAmount, 0.5f, 0.02f);
    magnet.StartPowerUp();  // a second pickup restarts the full time
    // 3.75 seconds after the restart, 1.25 of 5 are left, a fill of 0.25. Without a reset of the
    // time 2.5 + 3.75 = 6.25 seconds would have passed and the magnet would already be off.
    Seconds(duration * 0.75f);
    EXPECT_TRUE(magnet.isActive);
    EXPECT_NEAR(magnet.cooldownCounter->fillAmount, 0.25f, 0.02f);
    // The last 1.25 seconds, with two frames more so that rounding in the summed frame times
    // cannot leave a rest on the timer.
    Seconds(duration * 0.25f + 2 * kFrame);
    EXPECT_FALSE(magnet.isActive);
    EXPECT_FALSE(magnet.magnetTrigger->activeSelf());
    EXPECT_FALSE(magnet.cooldownIndicator->activeSelf());

    // With both doubling switches off the doubler still counts down but doubles nothing.
    Config().isDoublingCoins = false;
    Config().isDoublingScore = false;
    auto& doubler = *game->parts.doubleScore;
    doubler.TurnOffPowerUp();  // in case a doubler from the road is running
    doubler.StartPowerUp();
    EXPECT_TRUE(doubler.cooldownIndicator->activeSelf());
    EXPECT_EQ(game->Pickups().ScoreStep(), 1);
    EXPECT_EQ(game->Pickups().CoinWorth(), 1);
    Seconds(1.0f);
    EXPECT_LT(doubler.cooldownCounter->fillAmount, 1.0f);

    // A duration that is not positive ends at once, without an infinite fill.
    doubler.BaseTimer(0.0f);
    doubler.StartPowerUp();
    Frames(1);
    EXPECT_FALSE(doubler.isActive);
    EXPECT_TRUE(std::isfinite(doubler.cooldownCounter->fillAmount));
}

// Behind the camera means a larger x. Each object is first put exactly on its limit, where it must
// stay, and then 0.01 beyond it, where it must go. The limit is 10 units for coins and pickups and
// despawnDistance for traffic.
TEST_F(ActorsTest, RoadObjectsLeaveJustBeyondTheirDistanceBehindTheCamera) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    // Hold the car and what is placed still, so that the distances stay exact.
    game->parts.avatarRigidbody->constraints = Engine::RigidbodyConstraints::FreezeAll;
    Frames(2);
    const float camera = game->CameraX();
    const float despawn = Config().despawnDistance;
    SceneObject& coins = scene->pool().Spawn(*game->parts.coinTemplates[0], {camera + 10.0f, 0.0f, 30.0f},
                                             Engine::IdentityRotation());
    SceneObject& pickup = scene->pool().Spawn(*game->parts.powerUps[0], {camera + 10.0f, 0.0f, 30.0f},
                                              Engine::IdentityRotation());
    SceneObject& group = PlaceTrafficAhead(0.0f);
    group.GetComponent<Engine::Rigidbody>()->constraints = Engine::RigidbodyConstraints::FreezeAll;
    const float endOffset = group.FindChild("EndPoint")->transform().localPosition().x;
    // A group is measured at its EndPoint, not at its origin, so the offset is taken off. With a
    // limit of 20 and an offset of 6 the origin goes to camera + 14 and EndPoint to camera + 20.
    group.transform().SetPosition({camera + despawn - endOffset, 0.0f, 40.0f});
    Frames(3);
    EXPECT_TRUE(coins.activeSelf());
    EXPECT_TRUE(pickup.activeSelf());
    EXPECT_TRUE(group.activeSelf());
    EXPECT_FLOAT_EQ(coins.GetComponent<Racing::CoinGroup>()->distanceBetweenCamera, -10.0f);

    coins.transform().SetPosition({camera + 10.01f, 0.0f, 30.0f});
    pickup.transform().SetPosition({camera + 10.01f, 0.0f, 30.0f});
    group.transform().SetPosition({camera + despawn + 0.01f - endOffset, 0.0f, 40.0f});
    Frames(2);
    EXPECT_FALSE(coins.activeSelf());
    EXPECT_FALSE(pickup.activeSelf());
    EXPECT_FALSE(group.activeSelf());
}

TEST_F(ActorsTest, TrafficStandsWhileTheRunStandsAndDrawsASpeedWhenItMoves) {
    StartRun();
    // With no groups the loops below would pass without checking anything.
    ASSERT_FALSE(game->Road().Groups().empty());
    Frames(30);
    for (const auto& group : game->Road().Groups())
        EXPECT_EQ(group->GetComponent<Engine::Rigidbody>()->velocity, Vector3(0.0f));
    SwipeUp();
    for (const auto& group : game->Road().Groups()) {
        const float vx = group->GetComponent<Engine::Rigidbody>()->velocity.x;
        const auto& speeds = Config().NPCVehicleSpeeds;
        // Traffic drives towards negative x like the car, while the configuration lists positive
        // speeds, hence the changed sign. The exact comparison works because a negated float loses
        // nothing.
        EXPECT_NE(std::find(speeds.begin(), speeds.end(), -vx), speeds.end()) << vx;
    }
}

TEST_F(ActorsTest, ABarrierStopsTheTrafficBetweenItAndTheCar) {
    StartDriving();
    // Three groups are the least that show both sides: one before the blocked group, which must go
    // on driving, the blocked one, and one after it, which must stop as well.
    ASSERT_GE(game->Road().Groups().size(), 3u);
    SceneObject& middle = *game->Road().Groups()[1];
    ConsoleCapture log;
    // Raising the event by hand stands in for a barrier meeting this group, so the test does not
    // depend on where a barrier appears.
    game->events.trafficBlocked.Raise(middle);
    EXPECT_NE(game->Road().Groups()[0]->GetComponent<Engine::Rigidbody>()->velocity, Vector3(0.0f));
    for (std::size_t i = 1; i < game->Road().Groups().size(); ++i)
        EXPECT_EQ(game->Road().Groups()[i]->GetComponent<Engine::Rigidbody>()->velocity, Vector3(0.0f));
    EXPECT_TRUE(log.Contains("Slowing Down The Group: " + middle.name()));
    Frames(10);  // nothing gives them their speed back while the run goes on
    EXPECT_EQ(middle.GetComponent<Engine::Rigidbody>()->velocity, Vector3(0.0f));
}

TEST_F(ActorsTest, ThePoliceFreezesTrafficItTouchesAndItsCrashRestartsTheChase) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    Seconds(Config().timeBeforePoliceStarts + 0.5f);
    ASSERT_TRUE(game->Police().IsChasing());
    SceneObject& group = PlaceTrafficAhead(30.0f);
    Frames(1);
    SceneObject& trafficCar = *group.GetChild(0)->GetChild(0);
    auto& vehicle = *group.GetComponent<Racing::NPCVehicle>();
    // Contact with the police freezes the group on every axis. The end of the contact clears the x
    // position bit alone, so the group can move along the road again but still cannot slide
    // sideways, rise or turn.
    vehicle.OnCollisionEnter(ContactWith(*game->parts.policeVehicle));
    EXPECT_EQ(group.GetComponent<Engine::Rigidbody>()->constraints, Engine::RigidbodyConstraints::FreezeAll);
    vehicle.OnCollisionExit(ContactWith(*game->parts.policeVehicle));
    EXPECT_EQ(group.GetComponent<Engine::Rigidbody>()->constraints,
              Engine::RigidbodyConstraints::FreezeAll & ~Engine::RigidbodyConstraints::FreezePositionX);

    auto& police = *game->parts.policeVehicle->GetComponent<Racing::PoliceCollision>();
    police.OnCollisionEnter(ContactWith(*game->parts.avatar));  // not traffic: nothing here
    EXPECT_FALSE(game->Police().CrashParticle());
    EXPECT_TRUE(game->Police().IsChasing());
    // A crash into traffic does three things at once: it shows the particle, ends the chase and
    // sets the police back behind the car in its lane. No frame runs before the checks, so the car
    // has not moved on and the positions can be compared closely.
    police.OnCollisionEnter(ContactWith(trafficCar));
    const SceneObject* first = game->Police().CrashParticle();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(game->Police().IsChasing());
    EXPECT_FLOAT_EQ(game->parts.policeVehicle->transform().position().x,
                    Car().x + Config().maxPoliceDistance);
    EXPECT_FLOAT_EQ(game->parts.policeVehicle->transform().position().z, Car().z);
    // A second contact while no chase is on must leave the crash particle in place and must not
    // keep the chase from starting again after the usual wait.
    police.OnCollisionEnter(ContactWith(trafficCar));
    EXPECT_TRUE(game->Police().CrashParticle());
    Seconds(Config().timeBeforePoliceStarts + 0.1f);
    EXPECT_TRUE(game->Police().IsChasing());
}

// At top speed the car outruns the police, yet the gap settles near maxPoliceDistance instead of
// growing on. The collider has to be off while the police is held there.
TEST_F(ActorsTest, AtTheTopStepThePoliceIsHeldBehindWithItsColliderOff) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    Seconds(Config().timeBeforePoliceStarts + 4.0f);
    EXPECT_NEAR(PoliceGap(), Config().maxPoliceDistance, 1.0f);
    EXPECT_FALSE(game->Police().Collider()->enabled());
}

TEST_F(ActorsTest, AtTheFirstStepThePoliceCatchesTheCar) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    // The limit is 1800 frames. The collider is checked afterwards because IsFailing alone would
    // not tell a catch by the police from another crash.
    ASSERT_TRUE(FramesUntil([&] { return game->IsFailing(); }, 60 * 30));
    EXPECT_EQ(game->parts.avatarCollision->colliderVehicle.Get(), game->parts.policeVehicle.Get());
}

TEST_F(ActorsTest, PickupsNeverWaitInsideACarOfTheTraffic) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    SceneObject& group = PlaceTrafficAhead(40.0f);
    Frames(1);
    const SceneObject* front = group.GetChild(0)->GetChild(0);
    ASSERT_NE(front, nullptr) << "the group's front car";
    const Vector3 inCar = front->transform().position();
    SceneObject& pickup = scene->pool().Spawn(*game->parts.powerUps[0], inCar, Engine::IdentityRotation());
    pickup.SetParent(game->parts.spawnedPowerUps.Get(), true);
    // CoinsAhead takes a distance in front of the car, so the x of the traffic car is turned into
    // one: a car at x -100 and traffic at -140 give 40. That puts the group's first coin inside
    // the front car.
    SceneObject& coins = CoinsAhead(Car().x - inCar.x);
    Frames(1);
    // The power-up moves to a lane clear of it; the coin inside the car is hidden, the others stay.
    EXPECT_TRUE(pickup.activeSelf());
    EXPECT_GT(std::fabs(pickup.transform().position().z - inCar.z), 1.0f);
    // With a single coin, hiding the one in the car would leave nothing to tell whether the rest
    // stay visible.
    ASSERT_GT(coins.ChildCount(), 1);
    EXPECT_FALSE(coins.GetChild(0)->activeSelf()) << "the coin in the car";
    int shown = 0;
    for (const SceneObject* coin : coins.Children()) shown += coin->activeSelf() ? 1 : 0;
    EXPECT_GT(shown, 0) << "coins beyond the car stay";
}

TEST_F(ActorsTest, ARunningPowerUpGlowsAroundTheCarWithABurstAtItsStart) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    auto& aura = *game->parts.avatar->GetComponentInChildren<Racing::PowerUpAura>();
    const auto& ring = aura.rings[0];
    ASSERT_EQ(ring.powerUp.Get(), static_cast<Racing::PowerUp*>(game->parts.magnet.Get()));
    EXPECT_FALSE(ring.ring->activeSelf());
    // Raising the event skips the drive to a pickup and its flight.
    game->events.magnetTaken.Raise();
    Frames(2);
    // Active in the hierarchy means that the ring and all its parents are on, which its own switch
    // alone would not show.
    EXPECT_TRUE(ring.ring->activeInHierarchy());
    EXPECT_TRUE(ring.burst->isPlaying());
    EXPECT_FALSE(aura.rings[1].ring->activeSelf()) << "the doubler's ring stays off";
    game->parts.magnet->TurnOffPowerUp();
    Frames(1);
    EXPECT_FALSE(ring.ring->activeSelf());
}

// Plays both ways for a run to end, one after the other in the same scene: first a crash into
// traffic, then, after a restart, a catch by the police.
TEST_F(ActorsTest, TheCarThatIsHitIsKnockedAsideAndThePoliceEndsAlongside) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    PlaceTrafficAhead(20.0f);
    ASSERT_TRUE(FramesUntil([&] { return game->IsFailing(); }, 300));
    Seconds(1.0f);
    SceneObject* hit = game->parts.avatarCollision->colliderVehicle.Get();
    ASSERT_NE(hit, nullptr);
    // The knock is read from the BodyMotion pose, not from the object's transform. The yaw is
    // taken without its sign, as the car may turn either way, while a negative advance points in
    // the driving direction.
    const auto& knock = hit->GetComponent<Engine::BodyMotion>()->pose();
    EXPECT_GT(std::fabs(knock.yaw), 20.0f) << "turned";
    EXPECT_LT(knock.advance, -1.0f) << "pushed on ahead";

    // Caught by the police: the car stays on its wheels and the police ends beside it.
    game->PlayerRestartedGame();
    Frames(30);
    SwipeUp();
    ASSERT_TRUE(FramesUntil([&] { return game->IsFailing(); }, 60 * 30));
    ASSERT_EQ(game->parts.avatarCollision->colliderVehicle.Get(), game->parts.policeVehicle.Get());
    Seconds(2.0f);
    // The y part of the turned up vector is the cosine of the lean, so 0.95 allows about 18
    // degrees.
    const Vector3 up = game->parts.avatar->transform().rotation() * Vector3(0.0f, 1.0f, 0.0f);
    EXPECT_GT(up.y, 0.95f) << "upright";
    SceneObject& police = *game->parts.policeVehicle;
    // Where the police is drawn comes from its transform and the BodyMotion pose together, so a
    // point 0.6 above its origin is taken through the pose first and then into the world. The
    // transform alone would miss the move alongside.
    const Vector3 drawn = Vector3(police.transform().LocalToWorldMatrix() *
                                  police.GetComponent<Engine::BodyMotion>()->PoseMatrix() *
                                  Engine::Vector4(0.0f, 0.6f, 0.0f, 1.0f));
    EXPECT_LT(std::fabs(drawn.x - Car().x), 3.0f) << "level with the car";
    EXPECT_GT(std::fabs(drawn.z - Car().z), 1.8f) << "in the next lane";
}

}  // namespace RacingTest
