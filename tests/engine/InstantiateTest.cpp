/*
 * Checks how a scene copies objects and how its pool reuses them. Instantiate clones a whole
 * subtree: references to something inside it must point at the matching part of the copy, while
 * references to anything outside keep their target. The pool builds on templates, handing out an
 * instance with Spawn and taking it back with Despawn for the next Spawn. The component types
 * below hold the kinds of field a copy has to get right and count their callbacks.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/Scene.h"
#include "core/Transient.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"

using namespace Engine;

namespace {
// Covers references to an object inside the copied tree, to one outside it and to another
// component, plus a bound event. The two counters show which instance was enabled or called.
class Holder : public ComponentOf<Holder> {
public:
    Ref<SceneObject> inside;
    Ref<SceneObject> outside;
    Ref<Holder> peer;
    int value = 0;
    int enables = 0;
    EventList onUse;
    int used = 0;
    void OnEnable() override { ++enables; }
    void Use() { ++used; }
};

// A component as a game writes one: fields of every kind and no copy constructor of its own.
class Loadout : public ComponentOf<Loadout> {
public:
    std::string label;
    std::vector<int> gears;
    std::map<std::string, float> tuning;
    std::vector<Ref<SceneObject>> wheels;
    // A Transient field is not carried into a copy; it starts from its default there, here -1 for
    // the lane and an empty vector for visited.
    Transient<int, -1> lane;
    Transient<std::vector<int>> visited;
};
}  // namespace

TEST(Instantiate, DeepCopiesAndRemapsInnerReferences) {
    Scene scene;
    SceneObject& outsider = scene.CreateObject("outsider");
    SceneObject& tpl = scene.CreateTemplate("Car");
    tpl.SetTag("NPCVehicle");
    tpl.transform().SetLocalPosition({1, 2, 3});
    SceneObject& wheel = scene.CreateObject("Wheel", &tpl);
    Holder& holder = tpl.AddComponent<Holder>();
    Holder& wheelHolder = wheel.AddComponent<Holder>();
    holder.inside = wheel;
    holder.outside = outsider;
    holder.peer = wheelHolder;
    holder.value = 7;
    // The binding names a component inside the template, so a copy's event has to call the copied
    // wheel's component instead.
    holder.onUse.Bind(wheelHolder, &Holder::Use);
    scene.Begin();
    EXPECT_FALSE(tpl.activeInHierarchy());
    // A template stays inactive even after Begin, so its components are never enabled.
    EXPECT_EQ(holder.enables, 0);

    SceneObject& copy = scene.Instantiate(tpl, nullptr, std::string("Car"));
    EXPECT_EQ(copy.name(), "Car");
    EXPECT_EQ(copy.tag(), "NPCVehicle");
    EXPECT_TRUE(copy.activeInHierarchy());
    Holder* h = copy.GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h, &holder);
    EXPECT_EQ(h->value, 7);
    // The copy takes the template's count of 0 and is then enabled once itself.
    EXPECT_EQ(h->enables, 1);
    EXPECT_EQ(h->inside.Get(), copy.FindChild("Wheel"));
    EXPECT_EQ(h->outside.Get(), &outsider);
    EXPECT_EQ(h->peer.Get(), copy.FindChild("Wheel")->GetComponent<Holder>());
    h->onUse.Invoke();
    EXPECT_EQ(copy.FindChild("Wheel")->GetComponent<Holder>()->used, 1);
    // A binding that still pointed into the template would have raised this count.
    EXPECT_EQ(wheelHolder.used, 0);
    EXPECT_EQ(copy.transform().localPosition(), Vector3(1, 2, 3));
}

TEST(Instantiate, DefaultNameAndParent) {
    Scene scene;
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& live = scene.CreateObject("Coin");
    SceneObject& copy = scene.Instantiate(live, &parent);
    // Without an explicit name the copy takes the source's name with a suffix.
    EXPECT_EQ(copy.name(), "Coin(Clone)");
    EXPECT_EQ(copy.Parent(), &parent);
}

TEST(Instantiate, WeakReferenceEmptiesWhenTargetDestroyed) {
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    Ref<SceneObject> ref(a);
    Ref<SceneObject> copy = ref;
    EXPECT_EQ(copy.Get(), &a);
    scene.Destroy(a);
    // The references are checked after a tick has followed the Destroy call. Both must be empty by
    // then, including the one made by copying the other.
    scene.Tick(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(copy);
    EXPECT_EQ(copy.Get(), nullptr);
}

TEST(Instantiate, SpawnReusesDespawnedInstances) {
    Scene scene;
    SceneObject& tpl = scene.CreateTemplate("Group");
    tpl.AddComponent<Holder>();
    scene.Begin();

    SceneObject& first = scene.pool().Spawn(tpl, {5, 0, 0}, IdentityRotation());
    EXPECT_TRUE(first.activeInHierarchy());
    EXPECT_EQ(first.transform().position(), Vector3(5, 0, 0));
    EXPECT_EQ(first.GetComponent<Holder>()->enables, 1);

    scene.pool().Despawn(first);
    EXPECT_FALSE(first.activeSelf());
    // If the second call listed the instance as free again, two later spawns would both receive
    // it; the check on third below would catch that.
    scene.pool().Despawn(first);  // twice is harmless

    SceneObject& second = scene.pool().Spawn(tpl, {9, 0, 0}, IdentityRotation());
    EXPECT_EQ(&second, &first);
    // Reuse runs OnEnable again on the same component, and its fields are not reset, so the count
    // goes from 1 to 2.
    EXPECT_EQ(second.GetComponent<Holder>()->enables, 2);
    EXPECT_EQ(second.transform().position(), Vector3(9, 0, 0));

    // The only pooled instance is in use, so this spawn has to create a second one.
    SceneObject& third = scene.pool().Spawn(tpl, {0, 0, 0}, IdentityRotation());
    EXPECT_NE(&third, &first);
    EXPECT_EQ(scene.pool().InstanceCount(tpl), 2);
}

// An object the pool did not spawn is switched off like any other, without an error.
TEST(Instantiate, DespawnOfForeignObjectOnlyDeactivates) {
    Scene scene;
    SceneObject& loose = scene.CreateObject("loose");
    scene.Begin();
    scene.pool().Despawn(loose);
    EXPECT_FALSE(loose.activeSelf());
}

TEST(Instantiate, DestroyedInstanceIsNotReused) {
    Scene scene;
    SceneObject& tpl = scene.CreateTemplate("T");
    scene.Begin();
    SceneObject& a = scene.pool().Spawn(tpl, {}, IdentityRotation());
    scene.pool().Despawn(a);
    // The instance is destroyed while it waits in the pool. The next Spawn must pass over it, and
    // the count must drop it, leaving only the new one.
    scene.Destroy(a);
    scene.Tick(0.02f);
    SceneObject& b = scene.pool().Spawn(tpl, {}, IdentityRotation());
    EXPECT_TRUE(b.activeInHierarchy());
    EXPECT_EQ(scene.pool().InstanceCount(tpl), 1);
}

TEST(Instantiate, TheCompilersCopyTakesEveryFieldAndRunTimeStateStartsAfresh) {
    Scene scene;
    SceneObject& outsider = scene.CreateObject("outsider");
    SceneObject& tpl = scene.CreateTemplate("Car");
    SceneObject& wheel = scene.CreateObject("Wheel", &tpl);
    Loadout& loadout = tpl.AddComponent<Loadout>();
    loadout.label = "fast";
    loadout.gears = {1, 2, 3};
    loadout.tuning = {{"grip", 0.5f}};
    // One reference points into the template and one out of it, so remapping is also tested for
    // elements within a vector.
    loadout.wheels = {wheel, outsider};
    loadout.lane.value = 2;
    loadout.visited.value = {4, 5};
    Rigidbody& body = tpl.AddComponent<Rigidbody>();
    body.mass = 3.0f;
    body.constraints = RigidbodyConstraints::FreezeRotationX;
    // Velocities are state from running, unlike mass and constraints, so these values must not
    // reach the copy.
    body.velocity = {0, 0, 9};
    body.angularVelocity = {1, 0, 0};
    BoxCollider& box = wheel.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 1, 4};
    scene.Begin();

    SceneObject& copy = scene.Instantiate(tpl);
    const Loadout& copied = *copy.GetComponent<Loadout>();
    EXPECT_EQ(copied.label, "fast");
    EXPECT_EQ(copied.gears, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(copied.tuning.at("grip"), 0.5f);
    ASSERT_EQ(copied.wheels.size(), 2u);
    EXPECT_EQ(copied.wheels[0].Get(), copy.FindChild("Wheel"));  // inside: the copy's own wheel
    EXPECT_EQ(copied.wheels[1].Get(), &outsider);                // outside: kept
    EXPECT_EQ(copied.lane.value, -1);
    EXPECT_TRUE(copied.visited.value.empty());

    const Rigidbody& copiedBody = *copy.GetComponent<Rigidbody>();
    EXPECT_EQ(copiedBody.mass, 3.0f);
    EXPECT_EQ(copiedBody.constraints, RigidbodyConstraints::FreezeRotationX);
    EXPECT_EQ(copiedBody.velocity, Vector3(0.0f));  // a copy starts at rest
    EXPECT_EQ(copiedBody.angularVelocity, Vector3(0.0f));
    const BoxCollider& copiedBox = *copy.FindChild("Wheel")->GetComponent<BoxCollider>();
    EXPECT_TRUE(copiedBox.isTrigger);
    EXPECT_EQ(copiedBox.size, Vector3(2, 1, 4));
    EXPECT_TRUE(copiedBox.IsInPhysics());
    EXPECT_FALSE(box.IsInPhysics());  // the template's stays out
}

// Each instantiation has a clone map of its own, so scenes on different threads instantiate at the
// same time without mixing up each other's references.
TEST(Instantiate, ScenesOnTwoThreadsRemapTheirOwnReferences) {
    // Each thread owns its scene and writes only to its own counter, so the threads share no data
    // of the test's. A reference remapped through the other thread's map would count as a miss.
    auto instantiateMany = [](int* misses) {
        Scene scene;
        SceneObject& tpl = scene.CreateTemplate("Car");
        SceneObject& wheel = scene.CreateObject("Wheel", &tpl);
        tpl.AddComponent<Holder>().inside = wheel;
        for (int i = 0; i < 2000; ++i) {
            SceneObject& copy = scene.Instantiate(tpl);
            if (copy.GetComponent<Holder>()->inside.Get() != copy.FindChild("Wheel")) ++*misses;
        }
    };
    int missesA = 0;
    int missesB = 0;
    std::thread a(instantiateMany, &missesA);
    std::thread b(instantiateMany, &missesB);
    // The counters may be read only after both threads have finished.
    a.join();
    b.join();
    EXPECT_EQ(missesA, 0);
    EXPECT_EQ(missesB, 0);
}
