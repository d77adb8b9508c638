#include "physics/detail/BoxBounds.h"

#include <cstring>

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "physics/BoxCollider.h"

namespace Engine {

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// An object's own rotation and scale as a basis (the columns are its scaled local axes).
glm::mat3 LocalBasis(const Transform& t) {
    glm::mat3 local = glm::mat3_cast(t.localRotation());
    local[0] *= t.localScale().x;
    local[1] *= t.localScale().y;
    local[2] *= t.localScale().z;
    return local;
}

}  // namespace

int BoxBounds::Chain(const BoxCollider& box, const Transform* (&chain)[kMaxLevels]) {
    int levels = 0;
    for (const SceneObject* o = &box.object(); o; o = o->Parent()) {
        if (levels == kMaxLevels) return 0;
        chain[levels++] = &o->transform();
    }
    return levels;
}

bool BoxBounds::Matches(const BoxCollider& box, const Transform* const (&chain)[kMaxLevels],
                        int levels) const {
    if (levels != levelCount_ || !SameBits(box.center, center_) || !SameBits(box.size, size_)) return false;
    for (int i = 0; i < levels; ++i) {
        const Level& kept = levels_[i];
        const Transform& t = *chain[i];
        if (kept.transform != &t || !SameBits(t.localRotation(), kept.rotation) ||
            !SameBits(t.localScale(), kept.scale))
            return false;
        // The root's position is the one input the kept parts do not depend on.
        if (i + 1 < levels && !SameBits(t.localPosition(), kept.position)) return false;
    }
    return true;
}

// The frame of each level composed from the root down, as parent basis * local basis and
// parent basis * local position + parent origin.
void BoxBounds::Compose(const BoxCollider& box, const Transform* const (&chain)[kMaxLevels], int levels) {
    for (int i = 0; i < levels; ++i) {
        const Transform& t = *chain[i];
        levels_[i] = {&t, t.localPosition(), t.localRotation(), t.localScale()};
    }
    glm::mat3 basis = LocalBasis(*chain[levels - 1]);
    for (int i = levels - 2; i >= 0; --i) {
        steps_[i] = basis * chain[i]->localPosition();
        basis = basis * LocalBasis(*chain[i]);
    }
    levelCount_ = levels;
    center_ = box.center;
    size_ = box.size;
    offset_ = basis * box.center;
    const Vector3 half = glm::abs(box.size) * 0.5f;
    // Each local axis, scaled and turned, adds its reach on every world axis.
    extents_ = glm::abs(basis[0]) * half.x + glm::abs(basis[1]) * half.y + glm::abs(basis[2]) * half.z;
}

Bounds BoxBounds::FromRoot() const {
    Vector3 origin = levels_[levelCount_ - 1].transform->localPosition();
    for (int i = levelCount_ - 2; i >= 0; --i) origin = steps_[i] + origin;
    return Bounds::FromCenterExtents(offset_ + origin, extents_);
}

Bounds BoxBounds::Measure(const BoxCollider& box) {
    const Transform* chain[kMaxLevels];
    const int levels = Chain(box, chain);
    if (levels == 0) return Compute(box);
    if (!Matches(box, chain, levels)) Compose(box, chain, levels);
    return FromRoot();
}

Bounds BoxBounds::Compute(const BoxCollider& box) {
    const Transform* chain[kMaxLevels];
    const int levels = Chain(box, chain);
    if (levels > 0) {
        BoxBounds measure;
        measure.Compose(box, chain, levels);
        return measure.FromRoot();
    }
    // Deeper than kept: the same composition, level by level from the collider's object upwards.
    struct Frame {
        glm::mat3 basis;
        Vector3 origin;
    };
    const auto compose = [](const auto& self, const Transform& t) -> Frame {
        const glm::mat3 local = LocalBasis(t);
        const Transform* parent = t.Parent();
        if (!parent) return {local, t.localPosition()};
        const Frame p = self(self, *parent);
        return {p.basis * local, p.basis * t.localPosition() + p.origin};
    };
    const Frame frame = compose(compose, box.transform());
    const Vector3 half = glm::abs(box.size) * 0.5f;
    const Vector3 extents = glm::abs(frame.basis[0]) * half.x + glm::abs(frame.basis[1]) * half.y +
                            glm::abs(frame.basis[2]) * half.z;
    return Bounds::FromCenterExtents(frame.basis * box.center + frame.origin, extents);
}

}  // namespace Engine
