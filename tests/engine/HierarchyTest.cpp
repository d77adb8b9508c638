/*
 * Checks the parent and child links between scene objects and the transforms and component lookups
 * that depend on them. Each test builds a small tree in its own scene, changes it, then reads back
 * order, paths, positions or components. Parents are created before their children, because
 * CreateObject takes the parent's address.
 */
#include <gtest/gtest.h>

#include "core/Scene.h"

using namespace Engine;

namespace {
constexpr float kEps = 1e-4f;

// Compares with a tolerance, since positions that pass through a parent's scale and rotation pick
// up float rounding.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
    EXPECT_NEAR(a.z, b.z, kEps);
}

class Marker : public ComponentOf<Marker> {};
class Other : public ComponentOf<Other> {};
}  // namespace

TEST(Hierarchy, ChildOrderAndSiblingIndex) {
    Scene scene;
    SceneObject& p = scene.CreateObject("p");
    SceneObject& a = scene.CreateObject("a", &p);
    SceneObject& b = scene.CreateObject("b", &p);
    SceneObject& c = scene.CreateObject("c", &p);
    EXPECT_EQ(p.GetChild(0), &a);
    EXPECT_EQ(c.GetSiblingIndex(), 2);
    // Moving c to the front pushes the others back: a, b, c becomes c, a, b.
    c.SetSiblingIndex(0);
    EXPECT_EQ(p.GetChild(0), &c);
    EXPECT_EQ(p.GetChild(1), &a);
    a.SetSiblingIndex(99);  // clamped to the last place
    EXPECT_EQ(p.GetChild(2), &a);
    EXPECT_EQ(b.GetSiblingIndex(), 1);
    EXPECT_EQ(p.GetChild(3), nullptr);
    EXPECT_EQ(p.FindChild("b"), &b);
}

TEST(Hierarchy, FindChildByPath) {
    Scene scene;
    SceneObject& root = scene.CreateObject("root");
    SceneObject& mid = scene.CreateObject("mid", &root);
    SceneObject& leaf = scene.CreateObject("EndPoint", &mid);
    EXPECT_EQ(root.FindChild("mid/EndPoint"), &leaf);
    // A bare name matches direct children only, so a grandchild needs its full path.
    EXPECT_EQ(root.FindChild("EndPoint"), nullptr);
    EXPECT_EQ(root.FindChild("mid/none"), nullptr);
}

TEST(Hierarchy, ReparentKeepingOrNotKeepingWorldPosition) {
    Scene scene;
    SceneObject& p = scene.CreateObject("p");
    p.transform().SetLocalPosition({10, 0, 0});
    p.transform().SetLocalScale({2, 2, 2});
    SceneObject& a = scene.CreateObject("a");
    a.transform().SetLocalPosition({4, 0, 0});

    a.SetParent(&p, true);
    ExpectNear(a.transform().position(), {4, 0, 0});
    // Keeping the world position means undoing the parent's offset and scale: (4 - 10) / 2 = -3,
    // and a world scale of 1 becomes 1 / 2.
    ExpectNear(a.transform().localPosition(), {-3, 0, 0});
    ExpectNear(a.transform().localScale(), {0.5f, 0.5f, 0.5f});

    SceneObject& b = scene.CreateObject("b");
    b.transform().SetLocalPosition({4, 0, 0});
    b.SetParent(&p, false);
    ExpectNear(b.transform().localPosition(), {4, 0, 0});
    // The local values stay as they were, so the object moves in the world: 10 + 2 * 4 = 18.
    ExpectNear(b.transform().position(), {18, 0, 0});
}

TEST(Hierarchy, RefusesCycles) {
    Scene scene;
    SceneObject& p = scene.CreateObject("p");
    SceneObject& c = scene.CreateObject("c", &p);
    // This would make p its own grandparent; the call must leave both links unchanged.
    p.SetParent(&c);
    EXPECT_EQ(p.Parent(), nullptr);
    EXPECT_EQ(c.Parent(), &p);
}

TEST(Hierarchy, RotatedParentTransformsPoints) {
    Scene scene;
    SceneObject& p = scene.CreateObject("p");
    p.transform().SetLocalRotation(EulerDegrees(0, 90, 0));
    p.transform().SetLocalPosition({1, 0, 0});
    SceneObject& c = scene.CreateObject("c", &p);
    c.transform().SetLocalPosition({0, 0, 1});
    // A turn of 90 degrees about Y carries +Z onto +X, so the child sits at 1 + 1 = 2.
    ExpectNear(c.transform().position(), {2, 0, 0});
    c.transform().SetPosition({1, 5, 0});
    ExpectNear(c.transform().localPosition(), {0, 5, 0});
    const Quaternion world = c.transform().rotation();
    EXPECT_NEAR(glm::dot(world, p.transform().rotation()), 1.0f, kEps);
}

TEST(Hierarchy, GetComponentOnSelfAncestorsAndChildren) {
    Scene scene;
    SceneObject& root = scene.CreateObject("root");
    Marker& rootMarker = root.AddComponent<Marker>();
    SceneObject& mid = scene.CreateObject("mid", &root);
    SceneObject& leaf = scene.CreateObject("leaf", &mid);
    Other& leafOther = leaf.AddComponent<Other>();
    scene.Begin();
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &rootMarker);
    EXPECT_EQ(root.GetComponentInChildren<Other>(), &leafOther);
    EXPECT_EQ(mid.GetComponent<Marker>(), nullptr);
    leaf.SetActive(false);
    // The search skips inactive objects unless its argument is true.
    EXPECT_EQ(root.GetComponentInChildren<Other>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Other>(true), &leafOther);
    std::vector<Other*> all;
    root.GetComponentsInChildren(all, true);
    EXPECT_EQ(all.size(), 1u);
}
