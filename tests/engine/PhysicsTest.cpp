/*
 * Checks the basic physics rules: how bodies integrate, which pairs make contact, who hears of it
 * and in what order, and how colliders find their body. A test sets up boxes and bodies, runs
 * frames of 0.02 s, then compares positions, speeds and a journal of "receiver:event:other" lines.
 * Journals are compared as whole lists, so an extra, repeated or reordered event fails as surely
 * as a missing one. Several tests clear the journal halfway to look at the ending of a contact
 * alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "log/Console.h"
#include "physics/PhysicsWorld.h"
#include "support/PhysicsTestKit.h"

using namespace Engine;
using namespace PhysicsTestKit;

namespace {

// Sets its object's z every frame, as lane changes do, leaving x to the body.
class LaneSetter : public ComponentOf<LaneSetter> {
public:
    float z = 0.0f;
    void Update() override {
        // Starts from the current position, so the x that the body has just advanced is written
        // back unchanged.
        Vector3 p = transform().position();
        p.z = z;
        transform().SetPosition(p);
    }
};

}  // namespace

// --- integration ---------------------------------------------------------------------------

TEST(Physics, GravityVelocityAndConstraints) {
    using C = RigidbodyConstraints;
    struct Case {
        const char* what;
        C constraints;
        bool gravity;
        bool kinematic;
        Vector3 velocity;
        Vector3 expectedPosition;
        Vector3 expectedVelocity;
    };
    // One second of 50 steps; a free fall integrates velocity first: y = -g dt^2 n(n+1)/2.
    const float fall = -9.81f * 0.02f * 0.02f * 50.0f * 51.0f / 2.0f;
    // A frozen axis loses its velocity as well as its movement: {2, 5, 0} with y frozen ends as
    // {2, 0, 0}. A kinematic body keeps its velocity value but is not moved by it.
    const Case cases[] = {
        {"free fall", C::None, true, false, {0, 0, 0}, {0, fall, 0}, {0, -9.81f, 0}},
        {"drift without gravity", C::None, false, false, {3, 0, -1}, {3, 0, -1}, {3, 0, -1}},
        {"frozen y does not fall", C::FreezePositionY, true, false, {2, 5, 0}, {2, 0, 0}, {2, 0, 0}},
        {"frozen position", C::FreezePosition, true, false, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}},
        {"all but x", C::FreezeAll & ~C::FreezePositionX, true, false, {-4, 1, 1}, {-4, 0, 0}, {-4, 0, 0}},
        {"kinematic ignores velocity", C::None, true, true, {5, 0, 0}, {0, 0, 0}, {5, 0, 0}},
    };
    for (const Case& c : cases) {
        Scene scene;
        SceneObject& object = scene.CreateObject("body");
        auto& body = object.AddComponent<Rigidbody>();
        body.constraints = c.constraints;
        body.useGravity = c.gravity;
        body.isKinematic = c.kinematic;
        body.velocity = c.velocity;
        scene.RunFrames(50, 0.02f);
        const Vector3 p = object.transform().position();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(p[axis], c.expectedPosition[axis], 1e-3f) << c.what << " axis " << axis;
            EXPECT_NEAR(body.velocity[axis], c.expectedVelocity[axis], 1e-3f) << c.what << " axis " << axis;
        }
    }
}

TEST(Physics, SpinTurnsTheObjectExceptOnFrozenAxes) {
    Scene scene;
    SceneObject& object = scene.CreateObject("spinner");
    auto& body = Mover(object, Vector3(0.0f));
    // Drag would slow the turn about y, which must stay at exactly 2.
    body.angularDrag = 0.0f;
    body.angularVelocity = {0.0f, 2.0f, 3.0f};
    body.constraints = RigidbodyConstraints::FreezeRotationZ;
    scene.RunFrames(25, 0.02f);  // half a second
    EXPECT_FLOAT_EQ(body.angularVelocity.z, 0.0f);
    EXPECT_FLOAT_EQ(body.angularVelocity.y, 2.0f);
    // Two radians per second for half a second make one radian about y; the z spin adds nothing
    // because that axis is frozen.
    const Quaternion expected = glm::angleAxis(1.0f, Vector3(0, 1, 0));
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped and 1 means equal.
    EXPECT_NEAR(std::fabs(glm::dot(object.transform().rotation(), expected)), 1.0f, 1e-4f);
}

TEST(Physics, GameCodePlacingTheObjectEachFrameIsKept) {
    Scene scene;
    SceneObject& car = scene.CreateObject("car");
    Mover(car, {-10.0f, 0.0f, 0.0f});
    auto& lane = car.AddComponent<LaneSetter>();
    lane.z = 3.0f;
    scene.RunFrames(50, 0.02f);
    // One second at -10 shows that writing the position each frame does not cost the body its own
    // movement along x.
    EXPECT_NEAR(car.transform().position().x, -10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(car.transform().position().z, 3.0f);
}

TEST(Physics, SettableGravityAndBadValuesFallBack) {
    ConsoleCapture capture;
    Console::SetStderrEnabled(false);
    Scene scene;
    scene.physics().SetGravity({0.0f, 0.0f, 2.0f});
    // One bad component is enough to refuse the whole vector, and the gravity set just before
    // stays in force.
    scene.physics().SetGravity({0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f});
    EXPECT_EQ(scene.physics().gravity(), Vector3(0.0f, 0.0f, 2.0f));
    // Out-of-range values are treated differently: a restitution of 3 is clamped to 1, while a
    // negative friction leaves 0.4, which this test has not set itself.
    scene.physics().SetRestitution(3.0f);
    EXPECT_FLOAT_EQ(scene.physics().restitution(), 1.0f);
    scene.physics().SetFriction(-1.0f);
    EXPECT_FLOAT_EQ(scene.physics().friction(), 0.4f);

    SceneObject& object = scene.CreateObject("heavy");
    auto& body = object.AddComponent<Rigidbody>();
    // These are plain fields, so a bad value cannot be refused on assignment; it is replaced while
    // the scene runs.
    body.mass = -3.0f;
    body.angularVelocity = {std::numeric_limits<float>::infinity(), 0.0f, 0.0f};
    scene.RunFrames(50, 0.02f);
    Console::SetStderrEnabled(true);
    // Gravity of 2 along z for one second gives a speed of 2, whatever the mass.
    EXPECT_NEAR(body.velocity.z, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(body.mass, 1.0f);
    EXPECT_EQ(body.angularVelocity, Vector3(0.0f));
    EXPECT_EQ(capture.Count("Rigidbody on 'heavy': mass -3 must be a positive number; using 1"), 1);
    // Fifty frames with one message per bad value show that the replacement is stored, so the
    // complaint is not repeated.
    EXPECT_EQ(capture.Lines().size(), 5u);  // gravity, restitution, friction, mass, spin: once each
}

// --- triggers ------------------------------------------------------------------------------

TEST(Physics, MovingBodyEntersAndLeavesStaticTrigger) {
    std::vector<std::string> journal;
    Scene scene;
    SceneObject& gate = Box(scene, "gate", {0, 0, 0}, Vector3(1.0f), true);
    Journal(gate, journal);
    // The body on the root, its collider on a child: both objects hear of the contact.
    SceneObject& car = scene.CreateObject("car");
    car.transform().SetPosition({5, 0, 0});
    Mover(car, {-10, 0, 0});
    SceneObject& shell = Box(scene, "shell", {5, 0, 0}, Vector3(1.0f), false, &car);
    Journal(car, journal);
    Journal(shell, journal);

    scene.RunFrames(100, 0.02f);  // passes the gate at x = 0 on its way to x = -15
    // The child that carries the collider hears before the object that carries the body. The gate
    // is told about the shell, the collider's object, and not about the car.
    const std::vector<std::string> expected = {
        "gate:TriggerEnter:shell", "shell:TriggerEnter:gate", "car:TriggerEnter:gate",
        "gate:TriggerExit:shell",  "shell:TriggerExit:gate",  "car:TriggerExit:gate",
    };
    EXPECT_EQ(journal, expected);
}

TEST(Physics, NeedAtLeastOneBodyKinematicOrNot) {
    struct Case {
        const char* what;
        bool body;
        bool kinematic;
        int expectedEnters;
    };
    const Case cases[] = {{"static and static", false, false, 0},
                          {"kinematic body", true, true, 1},
                          {"dynamic body", true, false, 1}};
    for (const Case& c : cases) {
        std::vector<std::string> journal;
        Scene scene;
        Journal(Box(scene, "zone", {0, 0, 0}, Vector3(4.0f), true), journal);
        SceneObject& thing = Box(scene, "thing", {0.5f, 0, 0});
        // The body has no velocity: having one at all is what makes the pair count, not moving.
        if (c.body) Mover(thing, Vector3(0.0f)).isKinematic = c.kinematic;
        scene.RunFrames(5, 0.02f);
        // Five frames of overlap still give a single enter, and a pair without a body is not even
        // kept as a contact.
        EXPECT_EQ(CountOf(journal, "zone:TriggerEnter:thing"), c.expectedEnters) << c.what;
        EXPECT_EQ(scene.physics().ContactCount(), c.expectedEnters) << c.what;
    }
}

// --- collisions ----------------------------------------------------------------------------

TEST(Physics, BeginAndEndReachBothSidesAndTheBodyObject) {
    std::vector<std::string> journal;
    Scene scene;
    SceneObject& wall = Box(scene, "wall", {0, 0, 0});
    auto& wallJournal = Journal(wall, journal);
    SceneObject& group = scene.CreateObject("group");
    group.transform().SetPosition({3, 0, 0});
    auto& body = Mover(group, {-10, 0, 0});
    body.constraints = RigidbodyConstraints::FreezeRotation;  // the hit is off-centre
    SceneObject& car = Box(scene, "car", {3, 0.25f, 0}, Vector3(1.0f), false, &group);
    auto& carJournal = Journal(car, journal);
    Journal(group, journal);

    scene.RunFrames(20, 0.02f);
    const std::vector<std::string> begun = {"wall:CollisionEnter:car", "car:CollisionEnter:wall",
                                            "group:CollisionEnter:wall"};
    // Twenty frames against the wall add no further events, so a lasting contact reports its begin
    // once.
    EXPECT_EQ(journal, begun);
    // Stopped at the wall's face, the approach removed.
    EXPECT_NEAR(car.transform().position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(body.velocity.x, 0.0f, 1e-4f);

    ASSERT_EQ(carJournal.enters.size(), 1u);
    const Collision& seenByCar = carJournal.enters[0];
    EXPECT_EQ(seenByCar.collider.Get(), wall.GetComponent<Collider>());
    EXPECT_EQ(seenByCar.gameObject.Get(), &wall);
    // The wall has no body, so the reference is empty on the car's side, while the wall's record
    // names the group's body.
    EXPECT_FALSE(seenByCar.rigidbody);
    ASSERT_EQ(seenByCar.contactCount, 1);
    // The normal points from the other object to the receiver, which is why the wall's record
    // below holds the opposite vector.
    EXPECT_EQ(seenByCar.GetContact(0).normal, Vector3(1, 0, 0));  // from the wall towards the car
    EXPECT_NEAR(seenByCar.GetContact(0).point.x, 0.5f, 1e-3f);
    // The car covers y from -0.25 to 0.75 and the wall -0.5 to 0.5. They share -0.25 to 0.5, whose
    // middle is 0.125.
    EXPECT_NEAR(seenByCar.GetContact(0).point.y, 0.125f, 1e-3f);  // middle of the shared face
    // This is the receiver's velocity less the other's, taken before the hit removed it: -10 for
    // the car and 0 - (-10) = 10 for the wall.
    EXPECT_NEAR(seenByCar.relativeVelocity.x, -10.0f, 1e-3f);
    ASSERT_EQ(wallJournal.enters.size(), 1u);
    EXPECT_EQ(wallJournal.enters[0].rigidbody.Get(), &body);
    EXPECT_EQ(wallJournal.enters[0].GetContact(0).normal, Vector3(-1, 0, 0));
    EXPECT_NEAR(wallJournal.enters[0].relativeVelocity.x, 10.0f, 1e-3f);

    journal.clear();
    // Moving away at 10 for three frames opens a gap of 0.6, which ends the contact.
    body.velocity = {10, 0, 0};
    scene.RunFrames(3, 0.02f);
    const std::vector<std::string> ended = {"wall:CollisionExit:car", "car:CollisionExit:wall",
                                            "group:CollisionExit:wall"};
    EXPECT_EQ(journal, ended);
}

TEST(Physics, ColliderAndBodyOnOneObjectHearOnce) {
    std::vector<std::string> journal;
    Scene scene;
    Box(scene, "wall", {0, 0, 0});
    SceneObject& car = Box(scene, "car", {0.5f, 0, 0});  // already overlapping
    Mover(car, Vector3(0.0f));
    Journal(car, journal);
    scene.RunFrames(2, 0.02f);
    EXPECT_EQ(journal, std::vector<std::string>{"car:CollisionEnter:wall"});
    // The boxes overlap by 0.5 along x but fully along y and z, so the shortest way out is 0.5
    // along x.
    EXPECT_NEAR(car.transform().position().x, 1.0f, 1e-4f);  // pushed out along the least overlap
}

// The police car driving into a traffic group: both move along the road only, the police
// faster, for many steps. The contact stays on the road axis, near the start and far down it.
TEST(Physics, SteadyPushAlongTheRoadNeverPassesThrough) {
    // Near -150000 neighbouring floats are about 0.016 apart, so the far run shows whether contact
    // holds up with coarse positions. The tolerance of 0.05 below leaves room for that.
    for (const float x : {0.0f, -150000.0f}) {
        std::vector<std::string> journal;
        Scene scene;
        const auto roadOnly = RigidbodyConstraints::FreezeAll & ~RigidbodyConstraints::FreezePositionX;
        SceneObject& group = Box(scene, "group", {x, 0.5f, 0}, {4, 1, 2});
        auto& traffic = Mover(group, {-1500, 0, 0});
        traffic.constraints = roadOnly;
        // The boxes are 4 long with centres 4.5 apart, a gap of 0.5. The police car gains 2 units
        // per step, so they meet in the first step.
        SceneObject& police = Box(scene, "police", {x + 4.5f, 0.5f, 0}, {4, 1, 2});
        auto& chaser = Mover(police, {-1600, 0, 0});
        chaser.constraints = roadOnly;
        Journal(police, journal);
        for (int frame = 0; frame < 100; ++frame) {
            // Set again before every tick, because the collision changes both speeds and the push
            // would otherwise fade after the first hit.
            traffic.velocity.x = -1500.0f;  // both drivers hold their speed
            chaser.velocity.x = -1600.0f;
            scene.Tick(0.02f);
        }
        // A single enter in 100 steps means that the contact did not break and form again while
        // both cars moved about 30 units per step.
        EXPECT_EQ(journal, std::vector<std::string>{"police:CollisionEnter:group"}) << x;
        EXPECT_NEAR(police.transform().position().x - group.transform().position().x, 4.0f, 0.05f) << x;
    }
}

TEST(Physics, KinematicBodiesPushButAreNotPushed) {
    std::vector<std::string> journal;
    Scene scene;
    SceneObject& pusher = Box(scene, "pusher", {2, 0, 0});
    Mover(pusher, Vector3(0.0f)).isKinematic = true;
    SceneObject& crate = Box(scene, "crate", {0, 0, 0});
    Mover(crate, Vector3(0.0f));
    SceneObject& post = Box(scene, "post", {2, 0, 3});
    Mover(post, Vector3(0.0f)).isKinematic = true;
    Journal(crate, journal);
    Journal(post, journal);
    scene.Tick(0.02f);
    for (int i = 0; i < 10; ++i) {  // the kinematic pusher is moved by game code only
        pusher.transform().Translate({-0.1f, 0, 0});
        // By the seventh move the post is at z = 0.9 and 0.7 from the pusher along x, so the two
        // really overlap and still report nothing.
        post.transform().Translate({0, 0, -0.3f});  // two kinematic bodies never collide
        scene.Tick(0.02f);
    }
    // Ten moves of 0.1 bring the pusher from 2 to 1, where its face just meets the crate's.
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(crate.transform().position().x, 0.0f, 1e-4f);  // only touching so far
    // This creates an overlap of 0.25. The crate takes all of the correction and the pusher stays
    // where it was put.
    pusher.transform().Translate({-0.25f, 0, 0});
    scene.Tick(0.02f);
    EXPECT_NEAR(pusher.transform().position().x, 0.75f, 1e-4f);
    EXPECT_NEAR(crate.transform().position().x, -0.25f, 1e-4f);
    EXPECT_EQ(journal, std::vector<std::string>{"crate:CollisionEnter:pusher"});
}

TEST(Physics, CollidersOfOneBodyNeverTouch) {
    std::vector<std::string> journal;
    Scene scene;
    SceneObject& group = scene.CreateObject("group");
    Mover(group, Vector3(0.0f));
    Journal(Box(scene, "left", {0, 0, 0}, Vector3(1.0f), false, &group), journal);
    // The second box is a trigger and overlaps the first by half, so both kinds of contact are
    // ruled out within one body.
    Journal(Box(scene, "right", {0.5f, 0, 0}, Vector3(1.0f), true, &group), journal);
    scene.RunFrames(3, 0.02f);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(scene.physics().ContactCount(), 0);
}

TEST(Physics, LeavingTheWorldSendsTheExitToTheSideStillThere) {
    enum class Leave { DisableCollider, Deactivate, Destroy, DestroyCollider };
    struct Case {
        const char* what;
        Leave how;
    };
    const Case cases[] = {{"collider disabled", Leave::DisableCollider},
                          {"object deactivated", Leave::Deactivate},
                          {"object destroyed", Leave::Destroy},
                          {"collider destroyed", Leave::DestroyCollider}};
    for (const Case& c : cases) {
        // Solid and trigger contacts are both tried, as they end with different events.
        for (const bool trigger : {false, true}) {
            std::vector<std::string> journal;
            Scene scene;
            SceneObject& stay = Box(scene, "stay", {0, 0, 0});
            Journal(stay, journal);
            SceneObject& go = Box(scene, "go", {0.9f, 0, 0}, Vector3(1.0f), trigger);
            Mover(go, Vector3(0.0f));
            Journal(go, journal);
            scene.RunFrames(2, 0.02f);
            // Drops the enters, leaving just what is sent after the collider has left.
            journal.clear();
            switch (c.how) {
                case Leave::DisableCollider:
                    go.GetComponent<BoxCollider>()->SetEnabled(false);
                    break;
                case Leave::Deactivate:
                    go.SetActive(false);
                    break;
                case Leave::Destroy:
                    scene.Destroy(go);
                    break;
                case Leave::DestroyCollider:
                    // Removes the collider alone; the object, its body and its journal remain.
                    scene.Destroy(*go.GetComponent<BoxCollider>());
                    break;
            }
            // The exit is awaited over further frames rather than checked straight after the
            // change.
            scene.RunFrames(2, 0.02f);
            const std::string exit = trigger ? "stay:TriggerExit:go" : "stay:CollisionExit:go";
            // The leaving side must stay silent even where its object and journal are still
            // active, as when the collider is merely disabled.
            EXPECT_EQ(journal, std::vector<std::string>{exit}) << c.what << (trigger ? " (trigger)" : "");
            EXPECT_EQ(scene.physics().ContactCount(), 0) << c.what;
        }
    }
}

TEST(Physics, AttachedBodyFollowsReparentingAndLateBodies) {
    std::vector<std::string> journal;
    Scene scene;
    SceneObject& groupA = scene.CreateObject("groupA");
    auto& bodyA = Mover(groupA, Vector3(0.0f));
    SceneObject& groupB = scene.CreateObject("groupB");
    groupB.transform().SetPosition({0, 0, 10});
    auto& bodyB = Mover(groupB, Vector3(0.0f));
    Journal(groupA, journal);
    Journal(groupB, journal);
    SceneObject& visual = Box(scene, "visual", {0, 0, 0}, Vector3(1.0f), false, &groupA);
    auto& box = *visual.GetComponent<BoxCollider>();
    // Collider first, body second on one object: the body is found once it is enabled.
    SceneObject& late = scene.CreateObject("late");
    AddBox(late);
    late.AddComponent<Rigidbody>();
    scene.Begin();
    // The box sits on a child without a body of its own, so the search has to go up to the group.
    EXPECT_EQ(box.attachedRigidbody(), &bodyA);
    EXPECT_EQ(late.GetComponent<Collider>()->attachedRigidbody(), late.GetComponent<Rigidbody>());
    late.SetActive(false);

    // A pooled visual moves into another group's slot while active.
    visual.SetParent(&groupB, false);
    // The new body is found at once, with no physics step in between.
    EXPECT_EQ(box.attachedRigidbody(), &bodyB);
    Box(scene, "barrier", {0, 0, 10.5f});
    scene.RunFrames(2, 0.02f);
    // Group A has a journal too and stays silent, so contacts are sent through the new body.
    EXPECT_EQ(journal, std::vector<std::string>{"groupB:CollisionEnter:barrier"});

    bodyB.SetEnabled(false);  // without an active body the collider is static
    // A disabled body is still a component of the group, but it no longer counts as attached.
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    (void)bodyA;
}

TEST(Physics, OverlapBoundsFindsActiveColliders) {
    Scene scene;
    Box(scene, "a", {0, 0, 0});
    Box(scene, "b", {5, 0, 0}, Vector3(1.0f), true);
    // This box lies inside the queried region, so its absence from the result is due to being
    // inactive.
    SceneObject& off = Box(scene, "off", {0.5f, 0, 0});
    off.SetActive(false);
    scene.Begin();
    std::vector<Collider*> found;
    // The region ends at x = 4.5, exactly where the face of "b" begins, so touching counts as
    // overlap. Triggers are found as well.
    EXPECT_EQ(scene.physics().OverlapBounds(Bounds{{-1, -1, -1}, {4.5f, 1, 1}}, found), 2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->name(), "a");
    EXPECT_EQ(found[1]->name(), "b");
}

TEST(Physics, BoxBoundsEncloseTheTurnedScaledBox) {
    Scene scene;
    // Parent and child are both turned and the parent is scaled unevenly, so taking account of one
    // transform alone would give wrong bounds.
    SceneObject& parent = scene.CreateObject("parent");
    parent.transform().SetLocalPosition({4, -1, 2});
    parent.transform().SetLocalRotation(EulerDegrees(10, 35, -20));
    parent.transform().SetLocalScale({2, 1, 0.5f});
    SceneObject& child = scene.CreateObject("child", &parent);
    child.transform().SetLocalPosition({1, 2, 3});
    child.transform().SetLocalRotation(EulerDegrees(0, 0, 45));
    auto& box = AddBox(child, {1, 2, -3});  // a negative size counts as its magnitude
    box.center = {0.5f, 0, -1};

    // The world-aligned box around the eight turned corners, through the transform's own maths.
    Bounds expected = Bounds::Empty();
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the index choose the signs: corner 5 is binary 101, giving +x, -y, +z.
        const Vector3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                           (corner & 4) ? 1.0f : -1.0f);
        // The half sizes of {1, 2, -3} are 0.5, 1 and 1.5, with the sign of the last one dropped.
        const Vector3 p = child.transform().TransformPoint(box.center + sign * Vector3(0.5f, 1.0f, 1.5f));
        // Adds the corner as a box of no size. The first one replaces the empty bounds and the
        // rest widen them.
        expected.Encapsulate({p, p});
    }
    const Bounds actual = box.bounds();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(actual.min[axis], expected.min[axis], 1e-4f) << axis;
        EXPECT_NEAR(actual.max[axis], expected.max[axis], 1e-4f) << axis;
    }
}
