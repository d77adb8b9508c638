/*
 * Checks that a BoxBounds object, reused from one measure to the next, never returns a stale
 * extent for a box collider. Each step changes a transform, the box or its parent, then compares
 * the new measure with two references: the collider's own bounds(), bit for bit, and the box's
 * eight corners carried through its matrix, within 1e-4. The first test walks a three-level chain
 * through a list of changes that build on each other; the second uses a deeper chain.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/Scene.h"
#include "physics/BoxCollider.h"
#include "physics/detail/BoxBounds.h"

using namespace Engine;

namespace {

// Comparing bytes is stricter than comparing floats with ==: 0.0 and -0.0 count as different here,
// and two NaNs with the same bits count as equal.
bool SameBits(const Bounds& a, const Bounds& b) {
    return std::memcmp(&a, &b, sizeof(Bounds)) == 0;
}

// The bounds from the eight corners of the box carried through the full 4x4 matrices.
Bounds FromCorners(const BoxCollider& box) {
    Bounds out = Bounds::Empty();
    const Matrix4 m = box.transform().LocalToWorldMatrix();
    // Bits 0, 1 and 2 of the counter choose the side on x, y and z. Corner 5 is binary 101, so its
    // sign is (+1, -1, +1).
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                           (corner & 4) ? 1.0f : -1.0f);
        // Half the size is added to or taken from the centre: with centre 0.1 and size 4, x runs
        // from -1.9 to 2.1 in local space. The w of 1 makes the matrix apply its translation too.
        const Vector3 p = Vector3(m * Vector4(box.center + sign * box.size * 0.5f, 1.0f));
        out.Encapsulate({p, p});
    }
    return out;
}

// A box two levels below a root (root -> arm -> box), as a traffic group carries its cars.
struct Chain {
    // Members are initialised in the order they are declared, so the scene must come first, then
    // each parent before its child; the references below point at objects the scene created.
    Scene scene;
    SceneObject& root = scene.CreateObject("root");
    SceneObject& arm = scene.CreateObject("arm", &root);
    SceneObject& other = scene.CreateObject("other", &root);
    SceneObject& holder = scene.CreateObject("holder", &arm);
    BoxCollider& box = holder.AddComponent<BoxCollider>();

    Chain() {
        root.transform().SetLocalPosition({10, 0, 3});
        arm.transform().SetLocalPosition({-2.5f, 0.25f, 0});
        arm.transform().SetLocalRotation(glm::angleAxis(0.3f, Vector3(0, 1, 0)));
        // Gives this sibling the same local position and rotation as the arm, which the
        // re-parenting step relies on: the box's world bounds stay the same although its parent
        // changes.
        other.transform().CopyLocalFrom(arm.transform());
        holder.transform().SetLocalScale({1.5f, 1, 0.5f});
        box.center = {0.1f, 0.5f, 0};
        box.size = {4, 1, 2};
    }
};

}  // namespace

// Whatever changes between two measures, the kept measure gives what a fresh one gives, bit
// for bit, and that is the box's real extent.
TEST(PhysicsBoxBounds, KeptMeasureFollowsEveryChange) {
    Chain c;
    BoxBounds kept;
    // The steps are not independent: each one starts from the state the steps before it left, so
    // moving or removing one changes what the later ones test.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"the root moves",
         [&] {
             c.root.transform().SetLocalPosition({-30.125f, 0, 3});
         }},
        {"the root moves again",
         [&] {
             c.root.transform().SetLocalPosition({-31.7f, 0.01f, 2.9f});
         }},
        {"the root turns",
         [&] { c.root.transform().SetLocalRotation(glm::angleAxis(0.7f, Vector3(0, 0, 1))); }},
        {"the root scales",
         [&] {
             c.root.transform().SetLocalScale({2, 2, 2});
         }},
        {"a middle level moves",
         [&] {
             c.arm.transform().SetLocalPosition({-3.0f, 0.25f, 0});
         }},
        {"the box's object turns",
         [&] { c.holder.transform().SetLocalRotation(glm::angleAxis(1.1f, Vector3(1, 0, 0))); }},
        {"the box grows",
         [&] {
             c.box.size = {5, 1, 2};
         }},
        {"the box's centre moves",
         [&] {
             c.box.center = {0, 0, 0.75f};
         }},
        // Same local values under another parent: only the chain itself tells them apart.
        {"re-parented to a twin", [&] { c.holder.SetParent(&c.other, false); }},
        {"the twin turns",
         [&] { c.other.transform().SetLocalRotation(glm::angleAxis(-0.4f, Vector3(0, 1, 0))); }},
        {"moved to the top", [&] { c.holder.SetParent(nullptr, false); }},
        {"the old root moves (no longer above it)",
         [&] {
             c.root.transform().SetLocalPosition({100, 0, 0});
         }},
    };
    for (const auto& [name, change] : changes) {
        change();
        SCOPED_TRACE(name);
        // One measure per change, so the kept object still holds the results of the previous step
        // when it is asked again.
        const Bounds measured = kept.Measure(c.box);
        EXPECT_TRUE(SameBits(measured, c.box.bounds()));
        // The corners reach the extent by another calculation, which may round differently, so
        // this check needs a tolerance where the one above does not.
        const Bounds corners = FromCorners(c.box);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(measured.min[axis], corners.min[axis], 1e-4f);
            EXPECT_NEAR(measured.max[axis], corners.max[axis], 1e-4f);
        }
    }
}

// A box deeper than the kept levels is measured from scratch, with the same result.
TEST(PhysicsBoxBounds, DeepChainsAreMeasuredFromScratch) {
    Scene scene;
    SceneObject* parent = nullptr;
    SceneObject* root = nullptr;
    // Level 0 gets no parent and becomes the root; the box ends up on the sixth object, five
    // levels below it.
    for (int level = 0; level < 6; ++level) {
        SceneObject& o = scene.CreateObject("level", parent);
        o.transform().SetLocalPosition({1.0f + static_cast<float>(level), 0.5f, -0.25f});
        o.transform().SetLocalRotation(glm::angleAxis(0.2f * static_cast<float>(level), Vector3(0, 1, 0)));
        if (!root) root = &o;
        parent = &o;
    }
    BoxCollider& box = parent->AddComponent<BoxCollider>();
    BoxBounds kept;
    for (int move = 0; move < 3; ++move) {
        // Only the root moves, to x = 0, 7.5 and 15, so the change is as far above the box as the
        // chain allows.
        root->transform().SetLocalPosition({static_cast<float>(move) * 7.5f, 0, 0});
        const Bounds measured = kept.Measure(box);
        EXPECT_TRUE(SameBits(measured, box.bounds()));
        const Bounds corners = FromCorners(box);
        EXPECT_NEAR(measured.min.x, corners.min.x, 1e-4f);
        EXPECT_NEAR(measured.max.z, corners.max.z, 1e-4f);
    }
}
