/*
 * Checks how a pool hands out copies of a template object and takes them back. GetPoolObject
 * reuses the most recently released instance and clones the base only when no usable one is free;
 * ReleaseObject puts an instance on the `objects` list. The list holds free instances only, and
 * the root's child count shows how many were made. The hideObject and setParent flags decide what
 * else happens to an instance on the way.
 */
#include <gtest/gtest.h>

#include "core/Scene.h"
#include "log/Console.h"
#include "pool/SceneObjectPool.h"

using namespace Engine;
using Framework::ParticleFXPool;
using Framework::SceneObjectPool;

namespace {

// The pool is used through its SceneObjectPool base, although the component is a ParticleFXPool.
// `scene` has to stay first, since the members after it are created in it.
struct PoolTest : ::testing::Test {
    Scene scene;
    SceneObject& base = scene.CreateTemplate("Spark");
    SceneObject& root = scene.CreateObject("Sparks");
    SceneObjectPool& pool = scene.CreateObject("Pool").AddComponent<ParticleFXPool>();

    void SetUp() override {
        // Base and root are in place before the scene begins, and so before the first instance is
        // asked for.
        pool.baseObject = base;
        pool.root = root;
        scene.Begin();
    }
};

}  // namespace

TEST_F(PoolTest, AnEmptyPoolMakesOneInstanceUnderTheRoot) {
    Transform* t = pool.GetPoolObject();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Object().Parent(), &root);
    EXPECT_EQ(t->Object().name(), "Spark(Clone)");
    EXPECT_EQ(root.ChildCount(), 1);
    // An instance in use is not on the list; it gets there by being released.
    EXPECT_TRUE(pool.objects.empty());
    EXPECT_EQ(pool.returningTransform.Get(), &t->Object());
}

TEST_F(PoolTest, HandsOutTheLastReleasedFirst) {
    Transform* a = pool.GetPoolObject();
    Transform* b = pool.GetPoolObject();
    ASSERT_NE(a, b);
    pool.ReleaseObject(*a);
    pool.ReleaseObject(*b);
    EXPECT_EQ(pool.GetPoolObject(), b);
    EXPECT_EQ(pool.GetPoolObject(), a);
    EXPECT_EQ(root.ChildCount(), 2);  // nothing new was made
}

TEST_F(PoolTest, HideObjectActivatesOnHandOutAndDeactivatesOnRelease) {
    pool.hideObject = true;
    Transform* t = pool.GetPoolObject();
    EXPECT_TRUE(t->Object().activeSelf());
    pool.ReleaseObject(*t);
    EXPECT_FALSE(t->Object().activeSelf());
    EXPECT_TRUE(pool.GetPoolObject()->Object().activeSelf());

    pool.hideObject = false;  // without it, activation is left alone
    // Deactivated by hand so that the hand-out below would reveal an unwanted activation.
    t->Object().SetActive(false);
    pool.ReleaseObject(*t);
    EXPECT_FALSE(pool.GetPoolObject()->Object().activeSelf());
}

TEST_F(PoolTest, SetParentBringsAReleasedInstanceBackUnderTheRootInPlace) {
    SceneObject& elsewhere = scene.CreateObject("Elsewhere");
    elsewhere.transform().SetLocalPosition({10, 0, 0});
    Transform* t = pool.GetPoolObject();
    t->Object().SetParent(&elsewhere, false);
    t->SetLocalPosition({1, 2, 3});
    // The world position has to survive both ways: 10 from the parent plus the local 1 gives x =
    // 11. Taking the instance out again at the end of each pass keeps it from being listed twice.
    for (bool setParent : {false, true}) {
        pool.setParent = setParent;
        pool.ReleaseObject(*t);
        EXPECT_EQ(t->Object().Parent(), setParent ? &root : &elsewhere);
        EXPECT_EQ(t->position(), Vector3(11, 2, 3));
        pool.GetPoolObject();
    }
}

TEST_F(PoolTest, ReleaseAllListsEveryChildOnceInChildOrder) {
    Transform* a = pool.GetPoolObject();
    Transform* b = pool.GetPoolObject();
    Transform* c = pool.GetPoolObject();
    pool.ReleaseObject(*b);
    pool.ReleaseObject(*b);  // released twice: listed twice
    EXPECT_EQ(pool.objects.size(), 2u);
    pool.setParent = true;  // children already under the root keep their order
    pool.ReleaseAll();
    // The list is rebuilt from the root's children rather than extended, which removes the double
    // entry of the second instance and includes those still in use.
    ASSERT_EQ(pool.objects.size(), 3u);
    EXPECT_EQ(pool.objects[0].Get(), &a->Object());
    EXPECT_EQ(pool.objects[1].Get(), &b->Object());
    EXPECT_EQ(pool.objects[2].Get(), &c->Object());
}

TEST_F(PoolTest, DestroyedFreeInstancesAreSkippedAndAMissingBaseIsAnError) {
    Transform* a = pool.GetPoolObject();
    pool.ReleaseObject(*a);
    scene.Destroy(a->Object());
    // The destruction is carried out by the time this frame ends; the pool's list still has the
    // entry, which must be passed over when the next instance is asked for.
    scene.Tick(0.02f);
    Transform* fresh = pool.GetPoolObject();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(root.ChildCount(), 1);

    // The only instance is in use, so the pool would have to clone and has nothing to clone from.
    // The caller gets null and must check for it.
    pool.baseObject = nullptr;
    Console::SetStderrEnabled(false);
    ConsoleCapture log;
    EXPECT_EQ(pool.GetPoolObject(), nullptr);
    Console::SetStderrEnabled(true);
    EXPECT_TRUE(log.Contains("SceneObjectPool on Pool: no base object to make an instance from"));
}
