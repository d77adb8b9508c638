#include <gtest/gtest.h>

#include "core/Scene.h"

using namespace Engine;

namespace {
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
    holder.onUse.Bind(wheelHolder, &Holder::Use);
    scene.Begin();
    EXPECT_FALSE(tpl.activeInHierarchy());
    EXPECT_EQ(holder.enables, 0);

    SceneObject& copy = scene.Instantiate(tpl, nullptr, std::string("Car"));
    EXPECT_EQ(copy.name(), "Car");
    EXPECT_EQ(copy.tag(), "NPCVehicle");
    EXPECT_TRUE(copy.activeInHierarchy());
    Holder* h = copy.GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h, &holder);
    EXPECT_EQ(h->value, 7);
    EXPECT_EQ(h->enables, 1);
    EXPECT_EQ(h->inside.Get(), copy.FindChild("Wheel"));
    EXPECT_EQ(h->outside.Get(), &outsider);
    EXPECT_EQ(h->peer.Get(), copy.FindChild("Wheel")->GetComponent<Holder>());
    h->onUse.Invoke();
    EXPECT_EQ(copy.FindChild("Wheel")->GetComponent<Holder>()->used, 1);
    EXPECT_EQ(wheelHolder.used, 0);
    EXPECT_EQ(copy.transform().localPosition(), Vector3(1, 2, 3));
}

TEST(Instantiate, DefaultNameAndParent) {
    Scene scene;
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& live = scene.CreateObject("Coin");
    SceneObject& copy = scene.Instantiate(live, &parent);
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
    scene.pool().Despawn(first);  // twice is harmless

    SceneObject& second = scene.pool().Spawn(tpl, {9, 0, 0}, IdentityRotation());
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(second.GetComponent<Holder>()->enables, 2);
    EXPECT_EQ(second.transform().position(), Vector3(9, 0, 0));

    SceneObject& third = scene.pool().Spawn(tpl, {0, 0, 0}, IdentityRotation());
    EXPECT_NE(&third, &first);
    EXPECT_EQ(scene.pool().InstanceCount(tpl), 2);
}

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
    scene.Destroy(a);
    scene.Tick(0.02f);
    SceneObject& b = scene.pool().Spawn(tpl, {}, IdentityRotation());
    EXPECT_TRUE(b.activeInHierarchy());
    EXPECT_EQ(scene.pool().InstanceCount(tpl), 1);
}
