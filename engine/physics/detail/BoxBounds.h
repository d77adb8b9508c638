#pragma once
#include "core/Math.h"
#include "physics/Bounds.h"

namespace Engine {

class BoxCollider;
class Transform;

// A box collider's world-aligned bounds, kept with what they were computed from.
//
// The bounds follow from the local position, rotation and scale of every object from the
// collider's own up to the root, and from the box's centre and size. Of those, the physics step
// mostly sees the root's position change (a body moved by velocity, a group placed by game code),
// so the measure keeps the parts that depend on everything else: the box's turned and scaled
// centre, its reach on the world axes, and each level's turned offset from its parent. When only
// the root's position differs from last time, the bounds are a few additions; when anything
// else differs (compared bit for bit, so a change is never missed), the whole frame is composed
// again. Both ways compute the same expressions in the same order, so the result equals
// BoxCollider::bounds() bit for bit, whichever way it was found.
class BoxBounds {
public:
    // The bounds of `box` now.
    Bounds Measure(const BoxCollider& box);
    // The bounds of `box` now, computed from scratch (what BoxCollider::bounds() returns).
    static Bounds Compute(const BoxCollider& box);

private:
    static constexpr int kMaxLevels = 4;  // deeper objects are measured from scratch every time
    struct Level {
        const Transform* transform = nullptr;
        Vector3 position{0.0f};
        Quaternion rotation{IdentityRotation()};
        Vector3 scale{0.0f};
    };

    // Walks up from the box's object; returns the number of levels, or 0 when deeper than kept.
    static int Chain(const BoxCollider& box, const Transform* (&chain)[kMaxLevels]);
    bool Matches(const BoxCollider& box, const Transform* const (&chain)[kMaxLevels], int levels) const;
    void Compose(const BoxCollider& box, const Transform* const (&chain)[kMaxLevels], int levels);
    Bounds FromRoot() const;

    Level levels_[kMaxLevels];
    // steps_[i]: level i's position turned and scaled by the levels above it (i below the root).
    Vector3 steps_[kMaxLevels - 1];
    int levelCount_ = 0;  // 0: nothing kept yet
    Vector3 center_{0.0f};
    Vector3 size_{0.0f};
    Vector3 offset_{0.0f};   // the box's centre, turned and scaled by every level
    Vector3 extents_{0.0f};  // its half reach on the world axes
};

}  // namespace Engine
