#include "physics/BoxCollider.h"

#include "core/Transform.h"

namespace Engine {

namespace {

// The object's local-to-world frame, composed as Transform::LocalToWorldMatrix does
// (parent * translation * rotation * scale), as a 3x3 basis and an origin: a third of the
// arithmetic of 4x4 products, and the physics step measures every collider every step.
struct Frame {
    glm::mat3 basis;
    Vector3 origin;
};

Frame WorldFrame(const Transform& t) {
    glm::mat3 local = glm::mat3_cast(t.localRotation());
    local[0] *= t.localScale().x;
    local[1] *= t.localScale().y;
    local[2] *= t.localScale().z;
    const Transform* parent = t.Parent();
    if (!parent) return {local, t.localPosition()};
    const Frame p = WorldFrame(*parent);
    return {p.basis * local, p.basis * t.localPosition() + p.origin};
}

}  // namespace

Bounds BoxCollider::bounds() const {
    const Frame frame = WorldFrame(transform());
    const Vector3 c = frame.basis * center + frame.origin;
    const Vector3 half = glm::abs(size) * 0.5f;
    // Each local axis, scaled and turned, adds its reach on every world axis.
    const Vector3 extents = glm::abs(frame.basis[0]) * half.x + glm::abs(frame.basis[1]) * half.y +
                            glm::abs(frame.basis[2]) * half.z;
    return Bounds::FromCenterExtents(c, extents);
}

}  // namespace Engine
