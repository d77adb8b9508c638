/*
 * Checks that fast bodies meet what lies in their path, and that continuous contact does not
 * disturb sliding or resting. Each scene is built from boxes and stepped at 0.02 s; the tests then
 * compare the journal of events with the final positions and speeds. The journal shows which
 * contacts were reported and the positions show where the body really stopped, so a body that
 * reports a hit but passes through still fails.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics/PhysicsWorld.h"
#include "support/PhysicsTestKit.h"

using namespace Engine;
using namespace PhysicsTestKit;

// 1-unit boxes at speeds that cover many box lengths per 0.02 s step.
TEST(PhysicsContinuous, NoTunnellingAtHighSpeed) {
    enum class Target { StaticWall, RestingBody, Trigger, OncomingBody };
    struct Case {
        const char* what;
        Target target;
    };
    const Case targets[] = {{"static wall", Target::StaticWall},
                            {"resting body", Target::RestingBody},
                            {"trigger", Target::Trigger},
                            {"oncoming body", Target::OncomingBody}};
    for (const float speed : {100.0f, 1000.0f, 5000.0f}) {
        for (const Case& c : targets) {
            const std::string label = std::string(c.what) + " at " + std::to_string(static_cast<int>(speed));
            std::vector<std::string> journal;
            Scene scene;
            SceneObject& target = Box(scene, "target", {0, 0, 0}, Vector3(1.0f), c.target == Target::Trigger);
            Journal(target, journal);
            // With a million times the bullet's default mass, the resting body barely moves when
            // struck.
            if (c.target == Target::RestingBody) Mover(target, Vector3(0.0f)).mass = 1e6f;
            // Starts at an awkward distance, so no step ends exactly at the target.
            const float start = 3.37f + speed * 0.02f * 2.5f;
            SceneObject& bullet = Box(scene, "bullet", {start, 0.3f, -0.2f});
            auto& body = Mover(bullet, {-speed, 0, 0});
            // The bullet is offset in y and z, so a free one would start to spin and the gap
            // measured below would no longer be 1.
            body.constraints = RigidbodyConstraints::FreezeRotation;
            if (c.target == Target::OncomingBody) {
                auto& oncoming = Mover(target, {speed, 0, 0});
                oncoming.constraints = RigidbodyConstraints::FreezeRotation;
            }
            scene.RunFrames(8, 0.02f);

            if (c.target == Target::Trigger) {
                const std::vector<std::string> expected = {"target:TriggerEnter:bullet",
                                                           "target:TriggerExit:bullet"};
                EXPECT_EQ(journal, expected) << label;
                // A trigger must not slow the bullet: at speed 100 it travels from 8.37 to -7.63,
                // well past the limit of -2.
                EXPECT_LT(bullet.transform().position().x, -speed * 0.02f) << label;
                continue;
            }
            EXPECT_EQ(journal, std::vector<std::string>{"target:CollisionEnter:bullet"}) << label;
            // Still on its own side, pressed against the target's face.
            const float gap = bullet.transform().position().x - target.transform().position().x;
            // Two unit boxes face to face have centres 1 apart. The tolerance grows with speed,
            // from 0.001 at 100 to 0.05 at 5000.
            EXPECT_NEAR(gap, 1.0f, 1e-3f * std::max(1.0f, speed / 100.0f)) << label;
            // Checked for the wall alone, as the other solid targets have bodies and can carry on
            // moving with the bullet.
            if (c.target == Target::StaticWall) {
                EXPECT_NEAR(body.velocity.x, 0.0f, 1e-3f) << label;
            }
        }
    }
}

TEST(PhysicsContinuous, FastBodyStopsAtTheFirstObstacleOnly) {
    std::vector<std::string> journal;
    Scene scene;
    Journal(Box(scene, "near", {0, 0, 0}), journal);
    Journal(Box(scene, "far", {-4, 0, 0}), journal);
    Journal(Box(scene, "pickup", {-8, 0, 0}, Vector3(1.0f), true), journal);
    SceneObject& bullet = Box(scene, "bullet", {6, 0, 0});
    Mover(bullet, {-1000, 0, 0}).constraints = RigidbodyConstraints::FreezeRotation;
    scene.RunFrames(3, 0.02f);  // one step would carry it 20 units, through all three
    // The far wall and the pickup lie on the same 20-unit path but behind the stopping point, so
    // neither may report a contact.
    EXPECT_EQ(journal, std::vector<std::string>{"near:CollisionEnter:bullet"});
    EXPECT_NEAR(bullet.transform().position().x, 1.0f, 1e-2f);
}

TEST(PhysicsContinuous, SlidingOverTheSeamOfTwoFloorBoxesKeepsGoing) {
    Scene scene;
    Box(scene, "floorA", {0, -0.5f, 0}, {10, 1, 10});
    Box(scene, "floorB", {-10, -0.5f, 0}, {10, 1, 10});
    SceneObject& crate = Box(scene, "crate", {3, 0.5f, 0});
    auto& body = crate.AddComponent<Rigidbody>();
    body.constraints = RigidbodyConstraints::FreezeRotation;
    scene.RunFrames(10, 0.02f);  // settle on floor A
    // With friction off, nothing but a false hit on the side of floor B could slow the crate.
    scene.physics().SetFriction(0.0f);
    body.velocity = {-8, 0, 0};
    scene.RunFrames(50, 0.02f);  // crosses the seam at x = -5
    // One second at speed 8 ends at x = -5, where the leading face at -5.5 is already over floor
    // B.
    EXPECT_NEAR(crate.transform().position().x, 3.0f - 8.0f, 0.05f);
    EXPECT_NEAR(body.velocity.x, -8.0f, 1e-3f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 1e-3f);
}

// A car hits a low obstacle off its centre line: it takes up spin, falls and comes to rest on
// the ground box.
TEST(PhysicsContinuous, SpinningCrashLandsAndRestsOnTheGround) {
    Scene scene;
    SceneObject& ground = Box(scene, "ground", {0, -0.5f, 0}, {400, 1, 40});
    // The obstacle covers z from 0.3 to 1.3 and the car -0.5 to 0.5, so they meet on a strip 0.2
    // wide at one side, which is what turns the car.
    Box(scene, "obstacle", {-20, 0.2f, 0.8f}, {1, 0.4f, 1});
    SceneObject& car = scene.CreateObject("car");
    car.transform().SetPosition({0, 0.5f, 0});
    AddBox(car, {2, 1, 1});
    auto& body = car.AddComponent<Rigidbody>();
    body.mass = 1200.0f;
    body.velocity = {-30, 0, 0};
    body.constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    scene.RunFrames(5, 0.02f);
    // Released after 3 units of travel, long before the obstacle, so the impact can turn and lift
    // the car.
    body.constraints = RigidbodyConstraints::None;  // the crash frees the car, as the game does

    float largestSpin = 0.0f;
    float lowest = INFINITY;
    for (int frame = 0; frame < 400; ++frame) {
        scene.Tick(0.02f);
        largestSpin = std::max(largestSpin, glm::length(body.angularVelocity));
        // Tracked in every frame, since a brief dip into the ground would not show in the final
        // position.
        lowest = std::min(lowest, car.GetComponent<BoxCollider>()->bounds().min.y);
    }
    EXPECT_GT(largestSpin, 1.0f);                     // it tumbled
    EXPECT_GT(lowest, -0.05f);                        // never sank into the ground
    // The obstacle's face is at x = -19.5 and the car is 2 long, so an unturned car touches it
    // with its centre at -18.5.
    EXPECT_LT(car.transform().position().x, -17.0f);  // stopped at the obstacle, not through it
    const Vector3 restingAt = car.transform().position();
    // One more second tells real rest from a momentary pause: both speeds and the distance moved
    // must stay small.
    scene.RunFrames(50, 0.02f);
    EXPECT_LT(glm::length(body.velocity), 0.05f);
    EXPECT_LT(glm::length(body.angularVelocity), 0.05f);
    EXPECT_LT(glm::length(car.transform().position() - restingAt), 0.01f);
    const Bounds resting = car.GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(resting.min.y, ground.GetComponent<BoxCollider>()->bounds().max.y, 0.01f);
}
